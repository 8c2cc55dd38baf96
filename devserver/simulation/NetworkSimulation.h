#pragma once

#include "ConsoleCommands.h"
#include "ConsoleNarrator.h"
#include "PlayerPool.h"
#include "Sanctions.h"
#include "SimulatedServer.h"
#include "SimulationSettings.h"

#include <QList>
#include <QRandomGenerator>

#include <functional>
#include <memory>
#include <vector>

namespace devserver {

// The demo network's game servers, moved along in simulated time. Nothing here reads the
// wall clock or a system random source: tick() is all that advances it, in whole steps,
// so the same ticks give the same network however they are split.
class NetworkSimulation
{
public:
    static constexpr qint64 StepMs = 100;
    static constexpr qint64 HeartbeatIntervalMs = 5000;
    static constexpr qint64 MeanRosterChangeMs = 8000;       // per running server
    static constexpr qint64 MeanTimeBetweenCrashesMs = 45 * 60 * 1000;

    using PowerListener = std::function<void(const QString &id, const PowerRecord &power)>;

    // servers in display order; players are the network's registered ones, who join.
    NetworkSimulation(const QList<GameServerConfig> &servers, const QList<PlayerIdentity> &players,
                      const SimulationSettings &settings);
    ~NetworkSimulation();

    // Called whenever a server's stored part changes, to keep it.
    void setPowerListener(PowerListener listener);

    void tick(qint64 elapsedMs);
    QDateTime now() const;

    QList<const SimulatedServer *> servers() const;
    const SimulatedServer *find(const QString &id) const;

    // Takes the action, or says why not. A start beyond the capacity waits in the queue
    // until a slot frees or the network makes room (SimulationSettings::roomEveryMs).
    std::optional<QString> request(const QString &id, PowerAction action);
    // A new server, being created; some creations fail when crashes are on. Its id must be new.
    const SimulatedServer &add(const GameServerConfig &config);
    static constexpr int CreationFailureOneIn = 4;

    // A running agent server's process dies. False when it was not running.
    bool crash(const QString &id);

    // Queues a console command for a running server's present process; nothing for a
    // server that takes none now. It is delivered after ConsoleCommands::DeliveryMs.
    std::optional<QString> submitCommand(const QString &serverId, const QString &text);
    std::optional<CommandStatus> commandStatus(const QString &serverId, const QString &commandId) const;

    // A ban throws the player off whatever server they are on and keeps them out until it
    // ends; a mute silences their chat. until: nothing for a permanent one.
    void impose(Sanctions::Kind kind, const QString &uuid, const std::optional<QDateTime> &until,
                const QString &reason);
    void lift(Sanctions::Kind kind, const QString &uuid);

private:
    SimulatedServer *findMutable(const QString &id) const;
    void begin(SimulatedServer &server);
    void step();
    void stepServer(SimulatedServer &server);
    void entered(SimulatedServer &server, Lifecycle lifecycle);
    void changeRoster(SimulatedServer &server);
    void emptyRoster(SimulatedServer &server);
    void deliverCommands();
    void crash(SimulatedServer &server);
    int capacityInUse() const;
    SimulatedServer *firstQueued() const;
    void admitQueued();
    void reportPower(const SimulatedServer &server, const PowerRecord &before) const;
    bool chance(qint64 meanIntervalMs);
    QList<PlayerIdentity> speakers(const SimulatedServer &server) const;

    SimulationSettings m_settings;
    QRandomGenerator m_random;
    PlayerPool m_pool;
    Sanctions m_sanctions;
    ConsoleNarrator m_narrator;
    ConsoleCommands m_commands;
    std::vector<std::unique_ptr<SimulatedServer>> m_servers;
    qint64 m_nextTicket = 1;    // of the next start to queue: first come, first admitted
    qint64 m_roomAtMs = 0;      // while starts wait: when room is made for the first
    PowerListener m_powerListener;
    qint64 m_elapsedMs = 0;     // simulated time, in whole steps
    qint64 m_carryMs = 0;       // ticked but not yet stepped
};

} // namespace devserver
