#pragma once

#include <QJsonObject>
#include <QWidget>

class ApiClient;
class Clock;
class QLabel;
class QVBoxLayout;
class ServerDirectory;
class StaffSession;

// The game infrastructure, shown by the frame in one of three modes:
// "overview" (the dashboard card), "servers" and "logs".
class InfrastructureView : public QWidget
{
    Q_OBJECT
public:
    InfrastructureView(const QString &mode, const QJsonObject &server, StaffSession &session, ApiClient &api,
                       Clock &clock, QWidget *parent = nullptr);

    QString mode() const { return m_mode; }
    // The live game server status; read by mode "overview" only.
    void setServer(const QJsonObject &server);
    ServerDirectory *directory() const { return m_directory; }

private:
    void showScreen();

    QString m_mode;
    StaffSession &m_session;
    ApiClient &m_api;
    Clock &m_clock;
    QVBoxLayout *m_layout;
    QLabel *m_overviewLine = nullptr;
    ServerDirectory *m_directory = nullptr;
    QWidget *m_screen = nullptr;
    int m_screenKind = -1;
};
