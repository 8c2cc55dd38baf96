#pragma once

#include <QJsonObject>
#include <QObject>

#include <optional>

class ApiClient;
class Clock;
class PeriodicRefresh;
class StaffSession;

// The frame's live view of the network: the API check with the overview, and the
// game server status. Both loops run for as long as the frame exists.
class LiveStatus : public QObject
{
    Q_OBJECT
public:
    enum class Connection { Checking, Connected, Disconnected };

    static constexpr int ApiCheckPeriodMs = 5000;
    static constexpr int ApiCheckTimeoutMs = 4000;
    static constexpr int GameServerPeriodMs = 10000;
    static constexpr int GameServerTimeoutMs = 5000;

    LiveStatus(StaffSession &session, ApiClient &api, Clock &clock, QObject *parent = nullptr);

    // Starts both loops from the beginning: at construction and on every refresh.
    void restart();

    Connection connection() const { return m_connection; }
    const std::optional<QJsonObject> &overview() const { return m_overview; }
    // A count of the overview, when there is an overview holding it as a number.
    std::optional<qint64> overviewCount(const QString &field) const;
    const QJsonObject &gameServer() const { return m_gameServer; }
    QString gameState() const;

    QString apiStatusText() const;
    QString gameStatusText() const;

Q_SIGNALS:
    void changed();

private:
    void setConnection(Connection connection, std::optional<QJsonObject> overview);
    void setGameServer(const QJsonObject &status);

    StaffSession &m_session;
    ApiClient &m_api;
    PeriodicRefresh *m_apiCheck;
    PeriodicRefresh *m_gameServerPoll;
    Connection m_connection = Connection::Checking;
    std::optional<QJsonObject> m_overview;
    QJsonObject m_gameServer;
};
