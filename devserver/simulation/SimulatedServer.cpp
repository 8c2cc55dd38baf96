/*
 * Combines one server's power cycle, roster, figures and console, and derives what its status
 * source shows of them. updateState() turns the latest heartbeat and the lifecycle into m_state,
 * which gates the player getters, so it has to run after either changes for them to follow.
 */
#include "SimulatedServer.h"

namespace devserver {

// The later members read m_config, not the moved-from parameter, which works because m_config is
// declared first.
SimulatedServer::SimulatedServer(GameServerConfig config, qsizetype consoleRetentionBytes)
    : m_config(std::move(config))
    , m_power(m_config.power)
    , m_figures(m_config)
    , m_console(consoleRetentionBytes)
{
}

bool SimulatedServer::managed() const
{
    return m_config.statusSource == StatusSource::Agent && !m_config.agentSilent;
}

std::optional<int> SimulatedServer::onlinePlayers() const
{
    return m_state == ServerState::Online ? std::optional<int>(int(m_roster.size())) : std::nullopt;
}

std::optional<int> SimulatedServer::maxPlayers() const
{
    return m_state == ServerState::Online ? std::optional<int>(m_config.maxPlayers) : std::nullopt;
}

QList<PlayerIdentity> SimulatedServer::reportedPlayers() const
{
    if (m_state != ServerState::Online)
        return {};
    // first() must not be asked for more than the list holds, hence the minimum: 30 online with a
    // limit of 12 give 12, and 5 online give 5.
    return m_roster.players().first(qMin(m_roster.size(), qsizetype(m_config.nameSampleLimit.value_or(INT_MAX))));
}

QString SimulatedServer::minecraftVersion() const
{
    return m_lastHeartbeat && m_power.record().provisioned ? m_config.minecraftVersion : QString();
}

bool SimulatedServer::sendsHeartbeats() const
{
    // An agent reports whatever its server does; a status ping only answers a running server.
    if (m_config.statusSource == StatusSource::Minecraft)
        return lifecycle() == Lifecycle::Running;
    return !m_config.agentSilent;
}

void SimulatedServer::recordHeartbeat(const QDateTime &now)
{
    m_lastHeartbeat = now;
}

void SimulatedServer::updateState(const QDateTime &now)
{
    // A heartbeat exactly 15000 ms old still counts.
    if (!m_lastHeartbeat || m_lastHeartbeat->msecsTo(now) > FreshHeartbeatMs)
        m_state = ServerState::Unavailable;
    else
        m_state = lifecycle() == Lifecycle::Running ? ServerState::Online : ServerState::Offline;
}

} // namespace devserver
