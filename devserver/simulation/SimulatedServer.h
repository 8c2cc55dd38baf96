#pragma once

#include "GameServerConfig.h"
#include "PlayerRoster.h"
#include "PowerCycle.h"
#include "ResourceFigures.h"
#include "ServerConsole.h"

#include <QDateTime>

#include <optional>

namespace devserver {

// One game server's live state, and what its status source reports of it. The simulation
// changes it; everyone else reads.
class SimulatedServer
{
public:
    // A heartbeat older than this no longer counts: the server is unavailable.
    static constexpr qint64 FreshHeartbeatMs = 15000;

    SimulatedServer(GameServerConfig config, qsizetype consoleRetentionBytes);

    const GameServerConfig &config() const { return m_config; }
    const QString &id() const { return m_config.id; }
    // The panel reaches it through a responsive agent: power, console and figures.
    bool managed() const;

    const PowerCycle &power() const { return m_power; }
    PowerCycle &power() { return m_power; }
    Lifecycle lifecycle() const { return m_power.lifecycle(); }
    const PlayerRoster &roster() const { return m_roster; }
    PlayerRoster &roster() { return m_roster; }
    const ResourceFigures &figures() const { return m_figures; }
    ResourceFigures &figures() { return m_figures; }
    const ServerConsole &console() const { return m_console; }
    ServerConsole &console() { return m_console; }

    ServerState state() const { return m_state; }
    const std::optional<QDateTime> &lastHeartbeat() const { return m_lastHeartbeat; }
    // Only what an online server reports; nothing otherwise.
    std::optional<int> onlinePlayers() const;
    std::optional<int> maxPlayers() const;
    // The players the status names, which may be fewer than are online.
    QList<PlayerIdentity> reportedPlayers() const;
    // Empty until the status source has reported one.
    QString minecraftVersion() const;

    // Whether the status source answers at all in the server's present lifecycle.
    bool sendsHeartbeats() const;
    void recordHeartbeat(const QDateTime &now);
    void updateState(const QDateTime &now);

private:
    GameServerConfig m_config;
    PowerCycle m_power;
    PlayerRoster m_roster;
    ResourceFigures m_figures;
    ServerConsole m_console;
    ServerState m_state = ServerState::Unavailable;
    std::optional<QDateTime> m_lastHeartbeat;
};

} // namespace devserver
