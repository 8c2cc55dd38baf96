#pragma once

#include <QJsonObject>
#include <QLocale>
#include <QObject>

#include <optional>

class ApiClient;
class Clock;
class PeriodicRefresh;
class StaffSession;

// One game server's screen: its record by poll, the power actions, and what is shown.
class ServerDetail : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 4000;
    static constexpr int TimeoutMs = 5000;
    static constexpr int ActionTimeoutMs = 7000;

    enum class Tab { Console, Files };
    enum class MainArea { Players, Files, ConsoleAndInstance };

    struct PowerButton
    {
        QString label;
        QString action;
        bool enabled = false;
    };
    struct Row
    {
        QString label;
        QString value;
    };

    ServerDetail(StaffSession &session, ApiClient &api, Clock &clock, const QString &id, QObject *parent = nullptr);

    QString id() const { return m_id; }
    const std::optional<QJsonObject> &record() const { return m_record; }
    QString errorText() const { return m_errorText; }
    // The record is shown only while no poll error stands.
    bool showsRecord() const { return m_record && m_errorText.isEmpty(); }
    // Raised each time the record comes back after an error: the panels below start afresh.
    int contentGeneration() const { return m_contentGeneration; }

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    bool showsTabs() const;
    MainArea mainArea() const;
    bool isMinecraftStatus() const;

    QList<Row> figureTiles() const;
    QList<Row> instanceRows(const QLocale &locale) const;
    QList<PowerButton> powerButtons() const;
    QString pendingText() const;
    // The action error, else the record's own failure.
    QString alertText() const;
    bool showsPanelNote() const;
    QStringList playerNames() const;
    // The line under the players of the players panel, or of the instance panel's list.
    QString playersPanelNote() const;
    QString instancePlayersNote() const;

    // The console's inputs.
    bool canReadLogs() const;
    bool isOperator() const;
    bool fullConsole() const;

    void runPowerAction(const QString &action);

Q_SIGNALS:
    void changed();

private:
    bool flag(const char *field) const;
    QJsonValue field(const char *name) const;

    StaffSession &m_session;
    ApiClient &m_api;
    QString m_id;
    PeriodicRefresh *m_poll;
    std::optional<QJsonObject> m_record;
    QString m_errorText;
    int m_contentGeneration = 0;
    QString m_actionInFlight;
    QString m_actionError;
    Tab m_tab = Tab::Console;
};
