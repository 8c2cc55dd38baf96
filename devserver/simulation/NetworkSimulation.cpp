/*
 * Runs the servers of the demo network through simulated time. tick() collects elapsed time and
 * calls step(), which moves each server on, then delivers due console commands, then admits
 * waiting starts. Requests, bans and new servers act at once, between steps. The servers share one
 * random generator and one player pool: a player is taken from the pool to go online and must be
 * released on every way off a server. Changes to a server's power are made between a copy of its
 * record and a call to reportPower(), which tells the listener if the two differ.
 */
#include "NetworkSimulation.h"

#include "ConsoleCommandRunner.h"
#include "ConsoleScript.h"

namespace devserver {

namespace {

// Tells ids of this run from those of an earlier one on the same data.
QString runToken(const QDateTime &origin)
{
    return QString::number(origin.toMSecsSinceEpoch(), 36);
}

const char *const CreationFailures[] = {
    "Creation failed: the Fabric installer could not be downloaded (connection reset)",
    "Creation failed: no node has enough free disk space for a new world",
};

const char *const CrashReasons[] = {
    "The server process exited unexpectedly (exit code 1)",
    "Crashed: java.lang.OutOfMemoryError: Java heap space",
    "The watchdog stopped the server: a single tick took 60.00 seconds",
};

} // namespace

NetworkSimulation::NetworkSimulation(const QList<GameServerConfig> &servers, const QList<PlayerIdentity> &players,
                                     const SimulationSettings &settings)
    : m_settings(settings)
    , m_random(settings.seed)
    , m_pool(players)
    , m_narrator(m_random, runToken(settings.origin), settings.busyServer)
    , m_commands(runToken(settings.origin))
{
    for (const GameServerConfig &config : servers) {
        // Each server is held through a pointer, so references and pointers given out by add(),
        // find() and servers() stay valid when the vector grows.
        m_servers.push_back(std::make_unique<SimulatedServer>(config, settings.consoleRetentionBytes));
        begin(*m_servers.back());
        // Continues after the highest stored ticket, so starts queued before a restart stay ahead
        // of new ones: a stored 7 makes the next ticket 8.
        m_nextTicket = qMax(m_nextTicket, config.power.queueTicket + 1);
    }
    m_roomAtMs = m_settings.roomEveryMs;
}

NetworkSimulation::~NetworkSimulation() = default;

// Picks up where the stored state left off; whatever answers reports at once.
void NetworkSimulation::begin(SimulatedServer &server)
{
    const Lifecycle lifecycle = server.lifecycle();
    if (lifecycle == Lifecycle::Running) {
        server.figures().resume(m_random);
        for (int i = 0; i < server.config().demoPlayers; ++i) {
            // An empty pool gives nothing, so the server then begins with fewer players than
            // configured. They are seated without a call to the narrator, unlike those who join
            // later.
            if (const std::optional<PlayerIdentity> player = m_pool.take(m_random))
                server.roster().seat(*player);
        }
    } else if (server.power().processAlive()) {
        server.figures().start();
    }
    if (server.managed() && server.power().processAlive())
        m_narrator.resumed(server, now());
    if (server.sendsHeartbeats())
        server.recordHeartbeat(now());
    server.updateState(now());
}

void NetworkSimulation::setPowerListener(PowerListener listener)
{
    m_powerListener = std::move(listener);
}

void NetworkSimulation::tick(qint64 elapsedMs)
{
    // A negative interval counts as zero, and what is less than a step is carried over: 250 ms
    // runs two steps and keeps 50, so another 50 ms runs the third. m_elapsedMs moves before
    // step(), so now() inside a step is the time at its end.
    m_carryMs += qMax<qint64>(0, elapsedMs);
    while (m_carryMs >= StepMs) {
        m_carryMs -= StepMs;
        m_elapsedMs += StepMs;
        step();
    }
}

QDateTime NetworkSimulation::now() const
{
    return m_settings.origin.addMSecs(m_elapsedMs);
}

QList<const SimulatedServer *> NetworkSimulation::servers() const
{
    QList<const SimulatedServer *> result;
    for (const auto &server : m_servers)
        result.append(server.get());
    return result;
}

const SimulatedServer *NetworkSimulation::find(const QString &id) const
{
    return findMutable(id);
}

SimulatedServer *NetworkSimulation::findMutable(const QString &id) const
{
    for (const auto &server : m_servers) {
        if (server->id() == id)
            return server.get();
    }
    return nullptr;
}

std::optional<QString> NetworkSimulation::request(const QString &id, PowerAction action)
{
    SimulatedServer *server = findMutable(id);
    if (!server)
        return QStringLiteral("Server not found");
    if (server->config().statusSource == StatusSource::Minecraft)
        return QStringLiteral("Server reports its status through Minecraft only and takes no actions");
    if (server->config().agentSilent)
        return QStringLiteral("Server agent is not responding");
    const QString refusal = server->power().refusal(action);
    if (!refusal.isEmpty())
        return refusal;

    // A copy, taken before the action changes the record, for reportPower() to compare with.
    const PowerRecord before = server->power().record();
    if (action == PowerAction::Start && capacityInUse() >= m_settings.capacity) {
        // Only the first start to wait sets the timer; later ones would otherwise keep pushing it
        // back. With an interval of 60000, a start queued at 10000 gets room at 70000 even if
        // another joins at 40000. The test has to come before queueStart(), after which this
        // server would itself be found waiting.
        if (!firstQueued())
            m_roomAtMs = m_elapsedMs + m_settings.roomEveryMs;
        server->power().queueStart(m_nextTicket++);
    } else {
        server->power().take(action);
    }
    reportPower(*server, before);
    return std::nullopt;
}

const SimulatedServer &NetworkSimulation::add(const GameServerConfig &config)
{
    m_servers.push_back(std::make_unique<SimulatedServer>(config, m_settings.consoleRetentionBytes));
    SimulatedServer &server = *m_servers.back();
    // With crashes off the && stops before the draw, so the generator isn't advanced. The failure
    // is set before begin(), which acts on the lifecycle it finds.
    if (m_settings.crashes && m_random.bounded(CreationFailureOneIn) == 0)
        server.power().failCreation(
            QString::fromUtf8(CreationFailures[m_random.bounded(int(std::size(CreationFailures)))]));
    begin(server);
    return server;
}

bool NetworkSimulation::crash(const QString &id)
{
    SimulatedServer *server = findMutable(id);
    if (!server || !server->managed() || server->lifecycle() != Lifecycle::Running)
        return false;
    const PowerRecord before = server->power().record();
    crash(*server);
    reportPower(*server, before);
    return true;
}

// Doesn't report the change itself: its callers, the public crash() and stepServer(), each hold
// the earlier record and report once they are done.
void NetworkSimulation::crash(SimulatedServer &server)
{
    server.power().fail(QString::fromUtf8(CrashReasons[m_random.bounded(int(std::size(CrashReasons)))]));
    entered(server, Lifecycle::Failed);
}

std::optional<QString> NetworkSimulation::submitCommand(const QString &serverId, const QString &text)
{
    const SimulatedServer *server = find(serverId);
    if (!server || server->lifecycle() != Lifecycle::Running || !server->console().stream())
        return std::nullopt;
    // The stream's id is stored with the command, so deliverCommands() can tell whether the same
    // process is still there when the command falls due.
    return m_commands.submit(serverId, server->console().stream()->id(), text, m_elapsedMs);
}

std::optional<CommandStatus> NetworkSimulation::commandStatus(const QString &serverId, const QString &commandId) const
{
    return m_commands.status(serverId, commandId);
}

void NetworkSimulation::step()
{
    for (const auto &server : m_servers)
        stepServer(*server);
    // Both calls come after all servers have moved, so commands meet the state at the end of the
    // step, and a slot freed in this step can be filled in it.
    deliverCommands();
    admitQueued();
}

// A command reaches only the process it was sent to: one that stopped in between fails it.
void NetworkSimulation::deliverCommands()
{
    for (const ConsoleCommand &command : m_commands.takeDue(m_elapsedMs)) {
        SimulatedServer *server = findMutable(command.serverId);
        const ConsoleStream *stream = server ? server->console().stream() : nullptr;
        if (!stream || stream->id() != command.streamId || server->lifecycle() != Lifecycle::Running) {
            m_commands.resolve(command.id, CommandStatus::Failed);
            continue;
        }
        const CommandOutcome outcome = ConsoleCommandRunner::run(command.text, server->roster().players(),
                                                                 server->config().maxPlayers);
        QStringList lines;
        for (const QString &message : outcome.messages)
            lines.append(ConsoleScript::serverLine(now(), message));
        server->console().write(lines);
        // The command's own output is already written, so the player's departure follows it in the
        // console. Only a player the roster actually gave up goes back to the pool.
        if (!outcome.kicked.isEmpty()) {
            if (const std::optional<PlayerIdentity> player = server->roster().leave(outcome.kicked, now())) {
                m_pool.release(*player);
                m_narrator.left(*server, *player, false, now());
            }
        }
        m_commands.resolve(command.id, outcome.succeeded ? CommandStatus::Sent : CommandStatus::Failed);
    }
}

void NetworkSimulation::stepServer(SimulatedServer &server)
{
    // One copy covers the whole step, so a lifecycle change and a crash in the same step reach the
    // listener as a single report.
    const PowerRecord before = server.power().record();
    if (const std::optional<Lifecycle> lifecycle = server.power().advance(StepMs))
        entered(server, *lifecycle);
    if (server.managed() && server.lifecycle() == Lifecycle::Running) {
        // A crash and a roster change exclude each other within a step, as a crash has already
        // emptied the roster.
        if (m_settings.crashes && chance(MeanTimeBetweenCrashesMs))
            crash(server);
        else if (chance(MeanRosterChangeMs))
            changeRoster(server);
    }
    // Runs after the roster change, so the figures are based on the new player count.
    server.figures().step(server.lifecycle(), server.roster().size(), StepMs, m_random);
    if (server.managed())
        m_narrator.step(server, speakers(server), StepMs, now());
    // Works because m_elapsedMs grows in steps of 100, which divide 5000 evenly: it is true every
    // 50th step, for all servers in the same one.
    if (server.sendsHeartbeats() && m_elapsedMs % HeartbeatIntervalMs == 0)
        server.recordHeartbeat(now());
    server.updateState(now());
    reportPower(server, before);
}

void NetworkSimulation::entered(SimulatedServer &server, Lifecycle lifecycle)
{
    switch (lifecycle) {
    case Lifecycle::Starting:
        server.figures().start();
        break;
    // Players leave as soon as stopping begins, while the figures run on until Stopped. Failed
    // does both at once, since a crash comes straight from Running.
    case Lifecycle::Stopping:
        emptyRoster(server);
        break;
    case Lifecycle::Failed:
        emptyRoster(server);
        server.figures().stop();
        break;
    case Lifecycle::Stopped:
        server.figures().stop();
        break;
    default:
        break;
    }
    // Comes after emptyRoster(), so the narrator hears of the departures before the new lifecycle.
    m_narrator.entered(server, lifecycle, now());
}

// The server goes down and takes everyone with it.
void NetworkSimulation::emptyRoster(SimulatedServer &server)
{
    for (const PlayerIdentity &player : server.roster().clear(now())) {
        m_pool.release(player);
        m_narrator.left(server, player, true, now());
    }
}

// Drifts each server towards its usual crowd: its demo population, else a tenth of its slots.
void NetworkSimulation::changeRoster(SimulatedServer &server)
{
    const GameServerConfig &config = server.config();
    // The lower bound of 1 is for small servers: 50 slots give a usual crowd of 5, while 8 slots
    // would round down to 0.
    const qsizetype usual = config.demoPlayers > 0 ? config.demoPlayers : qMax(1, config.maxPlayers / 10);
    const qsizetype count = server.roster().size();
    // Below the usual crowd 65 of 100 changes are joins, otherwise 35, so the count hovers around
    // it: with a usual 5, three players tend to become more and seven fewer. A full server can
    // only lose players. An empty one goes to the join branch, so the other never picks from an
    // empty list.
    const bool join = count == 0 || (count < config.maxPlayers && m_random.bounded(100) < (count < usual ? 65 : 35));
    if (join) {
        const std::optional<PlayerIdentity> player = m_pool.take(m_random);
        if (player && m_sanctions.holds(Sanctions::Kind::Ban, player->uuid, now())) {
            m_pool.release(*player);   // turned away at the door
        } else if (player) {
            server.roster().join(*player, now());
            m_narrator.joined(server, *player, now());
        }
    } else {
        // The name is copied because leave() changes the list it comes from.
        const QString leaving = server.roster().players().at(m_random.bounded(int(count))).name;
        if (const std::optional<PlayerIdentity> player = server.roster().leave(leaving, now())) {
            m_pool.release(*player);
            m_narrator.left(server, *player, false, now());
        }
    }
}

// Servers that report through Minecraft alone are not counted, so they never keep a start waiting.
int NetworkSimulation::capacityInUse() const
{
    int inUse = 0;
    for (const auto &server : m_servers) {
        if (server->config().statusSource == StatusSource::Agent && server->power().holdsCapacity())
            ++inUse;
    }
    return inUse;
}

SimulatedServer *NetworkSimulation::firstQueued() const
{
    SimulatedServer *first = nullptr;
    for (const auto &server : m_servers) {
        if (server->power().waitsForCapacity()
            && (!first || server->power().record().queueTicket < first->power().record().queueTicket))
            first = server.get();
    }
    return first;
}

void NetworkSimulation::admitQueued()
{
    // Admits while slots are free, or one when the timer has run out. Each admission restarts the
    // timer, so with all slots taken and an interval of 60000, starts admitted at 70000 and 130000
    // follow one another. The loop relies on admit() ending the server's wait; otherwise
    // firstQueued() would keep returning the same one.
    while (SimulatedServer *server = firstQueued()) {
        if (capacityInUse() >= m_settings.capacity && m_elapsedMs < m_roomAtMs)
            return;
        const PowerRecord before = server->power().record();
        server->power().admit();
        reportPower(*server, before);
        m_roomAtMs = m_elapsedMs + m_settings.roomEveryMs;
    }
}

void NetworkSimulation::reportPower(const SimulatedServer &server, const PowerRecord &before) const
{
    // The listener is called directly, at times from within the loop over m_servers in step(), so
    // it must not add servers.
    if (m_powerListener && server.power().record() != before)
        m_powerListener(server.id(), server.power().record());
}

void NetworkSimulation::impose(Sanctions::Kind kind, const QString &uuid, const std::optional<QDateTime> &until,
                               const QString &reason)
{
    m_sanctions.impose(kind, uuid, until);
    // A ban whose end has already passed removes nobody. A mute needs no action here, as
    // speakers() checks it on every step.
    if (kind != Sanctions::Kind::Ban || !m_sanctions.holds(kind, uuid, now()))
        return;
    for (const auto &server : m_servers) {
        for (const PlayerIdentity &online : server->roster().players()) {
            if (online.uuid != uuid)
                continue;
            // leave() changes the roster being walked, so the player is copied out and the inner
            // loop ends right after. The result is used unchecked because the name was just read
            // from this roster.
            const PlayerIdentity player = *server->roster().leave(online.name, now());
            m_pool.release(player);
            m_narrator.banned(*server, player, reason, now());
            break;
        }
    }
}

void NetworkSimulation::lift(Sanctions::Kind kind, const QString &uuid)
{
    m_sanctions.lift(kind, uuid);
}

// Muted players stay online and still count in the figures; they are only left out of the list the
// narrator gets.
QList<PlayerIdentity> NetworkSimulation::speakers(const SimulatedServer &server) const
{
    QList<PlayerIdentity> result;
    for (const PlayerIdentity &player : server.roster().players()) {
        if (!m_sanctions.holds(Sanctions::Kind::Mute, player.uuid, now()))
            result.append(player);
    }
    return result;
}

bool NetworkSimulation::chance(qint64 meanIntervalMs)
{
    // The draw lies in [0, 1), so this is true with probability StepMs / meanIntervalMs. For
    // roster changes that is 100 / 8000, or 1.25% a step and once in 8 seconds on average; for
    // crashes it is one step in 27000.
    return m_random.generateDouble() * double(meanIntervalMs) < double(StepMs);
}

} // namespace devserver
