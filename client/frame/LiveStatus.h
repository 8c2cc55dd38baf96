#pragma once

#include "GameServerRecord.h"
#include "PolledValue.h"
#include "ViewContext.h"

#include <QJsonObject>
#include <QObject>

#include <optional>

// The counts of the staff overview, read once from its answer.
struct NetworkOverview
{
    std::optional<qint64> tickets;
    std::optional<qint64> reports;
    std::optional<qint64> registered;

    static NetworkOverview read(const QJsonObject &body);
};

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

    LiveStatus(const ViewContext &context, QObject *parent = nullptr);

    // Starts both loops from the beginning: at construction and on every refresh.
    void restart();

    Connection connection() const;
    // Present while the API check stands connected.
    const std::optional<NetworkOverview> &overview() const { return m_overview; }
    // "unavailable" without the permission, before the first answer and after a failure.
    const GameServerStatus &gameServer() const { return m_shownGameServer; }
    QString gameState() const { return gameServer().state; }
    QString apiStatusText() const;
    QString gameStatusText() const;

Q_SIGNALS:
    void changed();

private:
    void fetchOverview(PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done);
    void followGameServer();

    ViewContext m_context;
    std::optional<NetworkOverview> m_overview; // filled by the API check's chain
    PolledLoad *m_apiCheck;
    PolledValue<GameServerStatus> m_gameServer;
    GameServerStatus m_shownGameServer;
};
