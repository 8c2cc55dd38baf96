#pragma once

#include <QJsonArray>
#include <QObject>

class ApiClient;
class Clock;
class PeriodicRefresh;
class StaffSession;

// Mode "servers" of the infrastructure view: which screen is shown (host view, one
// server, or the directory) and the directory's list loop with its last outcome.
class ServerDirectory : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 4000;
    static constexpr int TimeoutMs = 5000;

    enum class Screen { Directory, Server, Host };

    ServerDirectory(StaffSession &session, ApiClient &api, Clock &clock, QObject *parent = nullptr);

    Screen screen() const;
    QString selectedId() const { return m_selectedId; }
    bool isCreateFormOpen() const { return m_createOpen; }

    bool hasList() const { return m_hasList; }
    const QJsonArray &servers() const { return m_servers; }
    QString errorText() const { return m_errorText; }
    bool offersCreate() const;

    void select(const QString &id);
    void showDirectory();
    void openHost();
    void setCreateFormOpen(bool open);
    // The create form reports a new server: its detail opens.
    void created(const QString &id);

Q_SIGNALS:
    void changed();

private:
    void followScreen();

    StaffSession &m_session;
    ApiClient &m_api;
    PeriodicRefresh *m_listLoop;
    QString m_selectedId;
    bool m_hostOpen = false;
    bool m_createOpen = false;
    bool m_hasList = false;
    QJsonArray m_servers;
    bool m_canManage = false;
    QString m_errorText;
};
