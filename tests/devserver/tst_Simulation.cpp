/*
 * Steps a NetworkSimulation by hand and compares what it reports after given amounts of simulated
 * time. Most tests build a few servers and a pool of players in memory, act on them with
 * request(), crash(), impose() or lift(), advance the clock with tick(), and read the result from
 * the server that find() returns. The two tests of a restart use StoredDemo instead: it loads the
 * servers from a database and writes power changes back, so that the next simulation continues
 * from what the previous one stored.
 */
#include "NetworkFixture.h"
#include "api/GameServerJson.h"
#include "api/GameServerRights.h"
#include "app/DevServer.h"
#include "auth/PasswordHasher.h"
#include "storage/Database.h"
#include "storage/GameServerStore.h"
#include "storage/SchemaMigrator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace devserver;
using namespace NetworkFixture;

namespace {

// What a server looks like some time after the action was taken.
struct Probe
{
    // Counted from the request and not from the previous probe, so the probes of a row must be in
    // rising order.
    qint64 atMs = 0;
    Lifecycle lifecycle = Lifecycle::Stopped;
    QString pending;
    ServerState state = ServerState::Offline;
};

// What is not passed stays that of a healthy server: comparing a record with
// power(Lifecycle::Starting) also expects it to be provisioned and to have no failure.
PowerRecord power(Lifecycle lifecycle, bool provisioned = true, const QString &failure = QString())
{
    PowerRecord record;
    record.lifecycle = lifecycle;
    record.provisioned = provisioned;
    record.failure = failure;
    return record;
}

// Failed and not provisioned together: from here "create" is accepted and "start" is refused,
// whereas a server that crashed is Failed but can be started.
PowerRecord failedCreation()
{
    return power(Lifecycle::Failed, false, QStringLiteral("Provisioning failed"));
}

// The demo registry in a database of its own; each run() is the simulation of one start
// of the server on it, keeping its power state there.
class StoredDemo
{
public:
    StoredDemo()
        : m_db(m_dir.filePath(QStringLiteral("network.sqlite")))
        , m_store(m_db)
    {
        // The tables and the demo servers have to be committed before run() loads them. m_store
        // exists by now, but it is first read in run().
        Database::Transaction transaction(m_db);
        SchemaMigrator(m_db, DevServer::schema()).migrate({PasswordHasher(1000), QStringLiteral("pw"), Origin});
        transaction.commit();
    }

    std::unique_ptr<NetworkSimulation> run()
    {
        auto network = std::make_unique<NetworkSimulation>(m_store.load(), players(40), settings());
        // The listener is set once the servers are loaded, so it writes later changes only. It
        // refers to this object, which therefore has to outlive the simulations it hands out.
        network->setPowerListener([this](const QString &id, const PowerRecord &power) { m_store.savePower(id, power); });
        return network;
    }

private:
    // The order matters: members are built from top to bottom, the database needs the directory's
    // path and the store needs the database. They are destroyed the other way round, so the
    // database is gone before its directory is removed.
    QTemporaryDir m_dir;
    Database m_db;
    GameServerStore m_store;
};

} // namespace

// Test data columns travel in a QVariant, which has to know both types. The macro specialises a
// template of Qt's and so stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(PowerRecord)

// The game-server simulation stepped directly: power actions and their timings, the
// capacity queue, crashes, players, figures, persistence and repeatability.
class tst_Simulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void powerActionsTakeTheirTime_data();
    void powerActionsTakeTheirTime();
    void refusals_data();
    void refusals();
    void startsWaitForCapacity();
    void fullNetworkMakesRoomInItsOwnTime();
    void restartKeepsItsSlot();
    void crashTakesARunningServerDown();
    void crashesHappenOnlyWhenEnabled();
    void playersComeAndGo();
    void minecraftStatusNamesOnlyASample();
    void figuresFollowTheProcess();
    void stateSurvivesARestart();
    void acceptedActionsSurviveARestart();
    void sameSeedSameNetwork();
    void banKicksAndKeepsOut();
    void muteSilencesChat();
};

void tst_Simulation::powerActionsTakeTheirTime_data()
{
    QTest::addColumn<PowerRecord>("stored");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<Probe>>("probes");

    const auto online = ServerState::Online;
    const auto offline = ServerState::Offline;
    // Delivery takes 1000 ms, during which the old lifecycle still shows and "power" is pending;
    // starting takes another 4000 ms, so the server runs at 5000 ms. The probes at 900 and 4900 ms
    // catch a phase that ends too early, the one at 60000 ms a state that does not last.
    const QList<Probe> starts{{0, Lifecycle::Stopped, "power", offline}, {900, Lifecycle::Stopped, "power", offline},
                              {1000, Lifecycle::Starting, "", offline}, {4900, Lifecycle::Starting, "", offline},
                              {5000, Lifecycle::Running, "", online}, {60000, Lifecycle::Running, "", online}};
    QTest::newRow("start") << power(Lifecycle::Stopped) << "start" << starts;
    QList<Probe> restarts = starts;
    // The timings are those of a plain start; only the lifecycle shown during delivery differs, as
    // a crashed server stays Failed until the action arrives.
    restarts[0].lifecycle = restarts[1].lifecycle = Lifecycle::Failed;
    QTest::newRow("start after a crash") << power(Lifecycle::Failed, true, QStringLiteral("Crashed")) << "start"
                                         << restarts;
    // The server counts as online while the stop is being delivered and goes offline as soon as it
    // begins to stop, 2000 ms before it is Stopped.
    QTest::newRow("stop") << power(Lifecycle::Running) << "stop"
                          << QList<Probe>{{0, Lifecycle::Running, "power", online},
                                          {1000, Lifecycle::Stopping, "", offline},
                                          {2900, Lifecycle::Stopping, "", offline},
                                          {3000, Lifecycle::Stopped, "", offline}};
    // The phases add up: 1000 ms of delivery, 2000 ms of stopping and 4000 ms of starting make
    // 7000 ms, with no Stopped in between.
    QTest::newRow("restart") << power(Lifecycle::Running) << "restart"
                             << QList<Probe>{{900, Lifecycle::Running, "power", online},
                                             {1000, Lifecycle::Stopping, "", offline},
                                             {3000, Lifecycle::Starting, "", offline},
                                             {6900, Lifecycle::Starting, "", offline},
                                             {7000, Lifecycle::Running, "", online}};
    // Creation has no delivery phase: the server is Creating at 0 ms with nothing pending. It ends
    // Stopped, so a start has to be asked for separately.
    QTest::newRow("retry a failed creation") << failedCreation() << "create"
                                             << QList<Probe>{{0, Lifecycle::Creating, "", offline},
                                                             {2900, Lifecycle::Creating, "", offline},
                                                             {3000, Lifecycle::Stopped, "", offline}};
}

void tst_Simulation::powerActionsTakeTheirTime()
{
    QFETCH(PowerRecord, stored);
    QFETCH(QString, action);
    QFETCH(QList<Probe>, probes);

    // The six players give a running server a roster, so that the check for an empty one after it
    // stops means something.
    GameServerConfig config = agent(QStringLiteral("s"), stored.lifecycle, 6);
    config.power = stored;
    NetworkSimulation network({config}, players(20), settings());
    const SimulatedServer &server = *network.find(QStringLiteral("s"));
    // request() answers with the reason for a refusal; no value means that the action was
    // accepted.
    QCOMPARE(network.request(QStringLiteral("s"), *parsePowerAction(action)), std::nullopt);

    qint64 elapsed = 0;
    for (const Probe &probe : probes) {
        // tick() takes a duration while probes hold points in time, so each step is the
        // difference. The "start" row ticks 0, 900, 100, 3900, 100 and 55000 ms.
        network.tick(probe.atMs - elapsed);
        elapsed = probe.atMs;
        const QByteArray at = QByteArray::number(probe.atMs) + " ms";
        QVERIFY2(server.lifecycle() == probe.lifecycle, at + ": " + lifecycleName(server.lifecycle()).toLatin1());
        QVERIFY2(server.power().pendingAction() == probe.pending, at);
        QVERIFY2(server.state() == probe.state, at);
        // Only a running server has players or a failure to show once it moves on.
        if (server.lifecycle() != Lifecycle::Running)
            QVERIFY2(server.roster().size() == 0, at);
        if (server.lifecycle() != stored.lifecycle)
            QVERIFY2(server.power().record().failure.isEmpty(), at);
    }
    // This matters for the retried creation, whose record began as not provisioned; the other rows
    // must keep what they had.
    QVERIFY(server.power().record().provisioned);
}

void tst_Simulation::refusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("start, running") << "running" << "start" << "Server is already running";
    QTest::newRow("stop, stopped") << "stopped" << "stop" << "Server is not running";
    QTest::newRow("restart, stopped") << "stopped" << "restart" << "Server is not running";
    QTest::newRow("create, provisioned") << "stopped" << "create" << "Server is already provisioned";
    QTest::newRow("start, not provisioned") << "unprovisioned" << "start"
                                            << "Server is not provisioned; retry its creation first";
    QTest::newRow("start, starting") << "starting" << "start" << "Server is already starting";
    QTest::newRow("stop, starting") << "starting" << "stop" << "Server is still starting";
    QTest::newRow("start, stopping") << "stopping" << "start" << "Server is stopping";
    QTest::newRow("create, creating") << "creating" << "create" << "Server is already being created";
    // This server is not provisioned either, so the row also fixes which reason wins: being
    // created comes before having to retry the creation.
    QTest::newRow("start, creating") << "creating" << "start" << "Server is still being created";
    QTest::newRow("stop, delivering") << "delivering" << "stop" << "Another power action is still being delivered";
    // The server is provisioned and running, yet the answer names the delivery: an action on its
    // way is checked before anything that depends on the action asked for.
    QTest::newRow("create, delivering") << "delivering" << "create" << "Another power action is still being delivered";
    QTest::newRow("start, status from Minecraft") << "minecraft" << "start"
                                                  << "Server reports its status through Minecraft only and takes no actions";
    QTest::newRow("stop, silent agent") << "silent" << "stop" << "Server agent is not responding";
    QTest::newRow("unknown server") << "nothing" << "start" << "Server not found";
}

void tst_Simulation::refusals()
{
    QFETCH(QString, id);
    QFETCH(QString, action);
    QFETCH(QString, refusal);

    GameServerConfig unprovisioned = agent(QStringLiteral("unprovisioned"), Lifecycle::Failed);
    unprovisioned.power = failedCreation();
    GameServerConfig creating = agent(QStringLiteral("creating"), Lifecycle::Creating);
    // Set by hand, since creation is what makes a server provisioned.
    creating.power.provisioned = false;
    GameServerConfig minecraft = agent(QStringLiteral("minecraft"), Lifecycle::Running);
    minecraft.statusSource = StatusSource::Minecraft;
    GameServerConfig silent = agent(QStringLiteral("silent"), Lifecycle::Running);
    silent.agentSilent = true;
    NetworkSimulation network({agent(QStringLiteral("running"), Lifecycle::Running),
                               agent(QStringLiteral("stopped"), Lifecycle::Stopped),
                               agent(QStringLiteral("starting"), Lifecycle::Starting),
                               agent(QStringLiteral("stopping"), Lifecycle::Stopping),
                               agent(QStringLiteral("delivering"), Lifecycle::Running),
                               unprovisioned, creating, minecraft, silent},
                              players(10), settings());
    // No tick follows, so this restart is still being delivered when the row's own action is
    // tried.
    QCOMPARE(network.request(QStringLiteral("delivering"), PowerAction::Restart), std::nullopt);

    // A refused action must leave no trace, so the server's whole list entry is compared before
    // and after. The row for an unknown server has no entry to compare and checks the refusal
    // alone.
    const SimulatedServer *server = network.find(id);
    const QString before = server ? QString::fromUtf8(QJsonDocument(GameServerJson::listItem(*server)).toJson())
                                  : QString();
    QCOMPARE(network.request(id, *parsePowerAction(action)), std::optional<QString>(refusal));
    if (server)
        QCOMPARE(QString::fromUtf8(QJsonDocument(GameServerJson::listItem(*server)).toJson()), before);
}

// Starts beyond the capacity wait in order, and go ahead as soon as a slot frees.
void tst_Simulation::startsWaitForCapacity()
{
    SimulationSettings patient = settings(7, 2);
    // A day between timed admissions keeps that rule out of this test, which ticks for little more
    // than a minute. Only a freed slot can let a start in.
    patient.roomEveryMs = 24 * 3600 * 1000;
    NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running), agent(QStringLiteral("b"), Lifecycle::Stopped),
                               agent(QStringLiteral("c"), Lifecycle::Stopped), agent(QStringLiteral("d"), Lifecycle::Stopped)},
                              players(10), patient);
    // The text is "start" while an action waits in the queue, "power" while it is being delivered
    // and empty when there is none.
    const auto pending = [&network](const char *id) { return network.find(QLatin1String(id))->power().pendingAction(); };
    const auto lifecycle = [&network](const char *id) { return network.find(QLatin1String(id))->lifecycle(); };

    // With two slots, "a" holds one and "b" takes the other on being accepted, before it has begun
    // to start. That leaves "c" and "d" in the queue.
    QCOMPARE(network.request(QStringLiteral("b"), PowerAction::Start), std::nullopt);
    QCOMPARE(network.request(QStringLiteral("c"), PowerAction::Start), std::nullopt);
    QCOMPARE(network.request(QStringLiteral("d"), PowerAction::Start), std::nullopt);
    QCOMPARE(pending("b"), QStringLiteral("power"));
    QCOMPARE(pending("c"), QStringLiteral("start"));
    QCOMPARE(pending("d"), QStringLiteral("start"));
    QCOMPARE(network.request(QStringLiteral("c"), PowerAction::Start),
             std::optional<QString>(QStringLiteral("A start is already queued for this server")));

    // A start needs 5 seconds, so after a minute "b" has long been running and "c" is held back by
    // the capacity alone.
    network.tick(60000);
    QCOMPARE(lifecycle("b"), Lifecycle::Running);
    QCOMPARE(lifecycle("c"), Lifecycle::Stopped);
    QCOMPARE(pending("c"), QStringLiteral("start"));

    // Only running and starting servers count: the slot frees once "a" begins to stop.
    // "c" asked first.
    QCOMPARE(network.request(QStringLiteral("a"), PowerAction::Stop), std::nullopt);
    // Split in two to show the moment: asking "a" to stop frees nothing, and 100 ms before the
    // delivery ends "c" still waits. The tick that ends the delivery also lets "c" in.
    network.tick(PowerCycle::DeliveryMs - 100);
    QCOMPARE(pending("c"), QStringLiteral("start"));
    network.tick(100);
    QCOMPARE(lifecycle("a"), Lifecycle::Stopping);
    QCOMPARE(pending("c"), QStringLiteral("power"));
    QCOMPARE(pending("d"), QStringLiteral("start"));
    // "c" now fills the slot that "a" left, so "d" stays queued behind "b" and "c".
    network.tick(PowerCycle::DeliveryMs + PowerCycle::StartingMs);
    QCOMPARE(lifecycle("c"), Lifecycle::Running);
    QCOMPARE(lifecycle("d"), Lifecycle::Stopped);
}

// When nothing frees a slot, the network still lets one waiting start in now and then, so
// no start waits for ever; the capacity holds between those times.
void tst_Simulation::fullNetworkMakesRoomInItsOwnTime()
{
    const SimulationSettings chosen = settings(7, 1);
    NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running), agent(QStringLiteral("b"), Lifecycle::Stopped),
                               agent(QStringLiteral("c"), Lifecycle::Stopped)},
                              players(10), chosen);
    const auto pending = [&network](const char *id) { return network.find(QLatin1String(id))->power().pendingAction(); };
    // Ten seconds pass with an empty queue. If the wait were counted from the simulation's start,
    // "b" would be let in ten seconds early and the next check would fail.
    network.tick(10000);
    QCOMPARE(network.request(QStringLiteral("b"), PowerAction::Start), std::nullopt);
    QCOMPARE(network.request(QStringLiteral("c"), PowerAction::Start), std::nullopt);

    // The wait counts from the first start queued, not from the simulation's start.
    network.tick(chosen.roomEveryMs - NetworkSimulation::StepMs);
    QCOMPARE(pending("b"), QStringLiteral("start"));
    // The last step completes the interval, and "b" is let in although "a" still holds the only
    // slot. Just one start gets through, so "c" goes on waiting.
    network.tick(NetworkSimulation::StepMs);
    QCOMPARE(pending("b"), QStringLiteral("power"));
    QCOMPARE(pending("c"), QStringLiteral("start"));
    // The second interval begins when "b" was let in. One step before its end "b" is already
    // running and "c" still queued, so two running servers are not taken as a higher capacity.
    network.tick(chosen.roomEveryMs - NetworkSimulation::StepMs);
    QCOMPARE(network.find(QStringLiteral("b"))->lifecycle(), Lifecycle::Running);
    QCOMPARE(pending("c"), QStringLiteral("start"));
    // One step ends the interval for "c"; the rest is the time its delivery and start take.
    network.tick(NetworkSimulation::StepMs + PowerCycle::DeliveryMs + PowerCycle::StartingMs);
    QCOMPARE(network.find(QStringLiteral("c"))->lifecycle(), Lifecycle::Running);
}

// A restarting server keeps its slot through the stop, so a waiting start cannot take it.
void tst_Simulation::restartKeepsItsSlot()
{
    NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running), agent(QStringLiteral("b"), Lifecycle::Stopped)},
                              players(10), settings(7, 1));
    QCOMPARE(network.request(QStringLiteral("b"), PowerAction::Start), std::nullopt);
    QCOMPARE(network.request(QStringLiteral("a"), PowerAction::Restart), std::nullopt);
    // Eighty ticks of 100 ms cover 8 seconds, more than the 7 seconds of a restart. Looking after
    // each one catches a slot given away even briefly between stopping and starting.
    for (int i = 0; i < 80; ++i) {
        network.tick(100);
        QCOMPARE(network.find(QStringLiteral("b"))->power().pendingAction(), QStringLiteral("start"));
    }
    QCOMPARE(network.find(QStringLiteral("a"))->lifecycle(), Lifecycle::Running);
}

void tst_Simulation::crashTakesARunningServerDown()
{
    GameServerConfig minecraft = agent(QStringLiteral("minecraft"), Lifecycle::Running);
    minecraft.statusSource = StatusSource::Minecraft;
    // The pool holds four players and all of them are on "a", so anyone who turns up on "b" later
    // must have been dropped by the crash.
    NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running, 4), agent(QStringLiteral("b"), Lifecycle::Stopped),
                               minecraft},
                              players(4), settings());
    QList<PowerRecord> stored;
    network.setPowerListener([&stored](const QString &, const PowerRecord &power) { stored.append(power); });
    const SimulatedServer &server = *network.find(QStringLiteral("a"));
    QCOMPARE(server.roster().size(), 4);

    // Only a running server with an agent can crash: the stopped one and the one known through
    // Minecraft status report false.
    QVERIFY(!network.crash(QStringLiteral("b")));
    QVERIFY(!network.crash(QStringLiteral("minecraft")));
    QVERIFY(network.crash(QStringLiteral("a")));
    QCOMPARE(server.lifecycle(), Lifecycle::Failed);
    QVERIFY(!server.power().record().failure.isEmpty());
    // The listener is told once, during crash() itself and with the final record, so the failure
    // is stored even if no tick follows.
    QCOMPARE(stored, QList<PowerRecord>{server.power().record()});
    network.tick(100);
    QCOMPARE(server.state(), ServerState::Offline);
    QCOMPARE(server.roster().size(), 0);
    // One leave for each of the four dropped players. Those who were there from the beginning have
    // no join event.
    QCOMPARE(server.roster().events().size(), 4);
    QVERIFY(!server.roster().events().constLast().joined);
    QCOMPARE(server.figures().cpuPercent(), std::nullopt);
    QCOMPARE(server.figures().uptimeSeconds(), std::nullopt);

    // The players it dropped are free to join elsewhere: the pool held no one else.
    QCOMPARE(network.request(QStringLiteral("b"), PowerAction::Start), std::nullopt);
    network.tick(30 * 60000);
    QVERIFY(network.find(QStringLiteral("b"))->roster().size() > 0);
}

void tst_Simulation::crashesHappenOnlyWhenEnabled()
{
    for (const bool enabled : {false, true}) {
        SimulationSettings chosen = settings();
        chosen.crashes = enabled;
        NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running), agent(QStringLiteral("b"), Lifecycle::Running),
                                   agent(QStringLiteral("c"), Lifecycle::Running)},
                                  players(30), chosen);
        network.tick(4 * 3600 * 1000);
        // Nobody starts a crashed server again here, so a crash at any time in the four hours
        // still shows as Failed at the end.
        int failed = 0;
        for (const SimulatedServer *server : network.servers())
            failed += server->lifecycle() == Lifecycle::Failed ? 1 : 0;
        QCOMPARE(failed > 0, enabled);
    }
}

// Joins and leaves keep the roster and its events in step, and no one is on two servers.
void tst_Simulation::playersComeAndGo()
{
    // Ten of the fourteen players begin online, which leaves four free to join and keeps room for
    // moves between the two running servers.
    NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running, 5), agent(QStringLiteral("b"), Lifecycle::Running, 5),
                               agent(QStringLiteral("c"), Lifecycle::Stopped)},
                              players(14), settings());
    QSet<QString> joinedOrLeft;
    for (int minute = 0; minute < 60; ++minute) {
        network.tick(60000);
        // Built afresh every minute and shared by all servers, so a UUID met twice means one
        // player in two places at once.
        QSet<QString> online;
        for (const SimulatedServer *server : network.servers()) {
            QVERIFY(server->roster().size() <= server->config().maxPlayers);
            QVERIFY(server->roster().events().size() <= PlayerRoster::MaxEvents);
            for (const PlayerIdentity &player : server->roster().players()) {
                QVERIFY2(!online.contains(player.uuid), qPrintable(player.name));
                online.insert(player.uuid);
            }
            for (const PlayerEvent &event : server->roster().events()) {
                QVERIFY(event.time <= network.now());
                // The event list is limited in length, so it is collected every minute. A set does
                // not count an event again when it is still listed a minute later; "+" and "-"
                // keep a player's join and leave apart.
                joinedOrLeft.insert(event.playerName + (event.joined ? QLatin1String("+") : QLatin1String("-")));
            }
        }
    }
    QVERIFY(joinedOrLeft.size() > 4);
    QCOMPARE(network.find(QStringLiteral("c"))->roster().size(), 0);
    const SimulatedServer &a = *network.find(QStringLiteral("a"));
    QCOMPARE(a.onlinePlayers(), std::optional<int>(int(a.roster().size())));
}

void tst_Simulation::minecraftStatusNamesOnlyASample()
{
    GameServerConfig arena = agent(QStringLiteral("arena"), Lifecycle::Running, 5);
    arena.statusSource = StatusSource::Minecraft;
    // Five players are online but at most two are named, so the count and the list of names must
    // come from different places.
    arena.nameSampleLimit = 2;
    arena.telemetry = Telemetry::None;
    NetworkSimulation network({arena}, players(10), settings());
    network.tick(10 * 60000);
    const SimulatedServer &server = *network.find(QStringLiteral("arena"));
    QCOMPARE(server.onlinePlayers(), std::optional<int>(5));
    QCOMPARE(server.reportedPlayers().size(), 2);

    // Every right is granted, so whatever the detail leaves out is due to the status source and
    // not to permissions.
    const QJsonObject detail = GameServerJson::detail(server, GameServerRights{true, true, true, true});
    QCOMPARE(detail.value("players").toArray().size(), 2);
    QCOMPARE(detail.value("events").toArray().size(), 0);
    // Two ways of being absent: cpuPercent keeps its key with a null value, while the memory keys
    // are left out altogether.
    QCOMPARE(detail.value("cpuPercent"), QJsonValue(QJsonValue::Null));
    QCOMPARE(detail.value("fullConsole"), QJsonValue(false));
    QVERIFY(!detail.contains("ramBytes") && !detail.contains("heapUsedMb"));
}

void tst_Simulation::figuresFollowTheProcess()
{
    GameServerConfig heap = agent(QStringLiteral("heap"), Lifecycle::Running, 3);
    heap.telemetry = Telemetry::JavaHeap;
    // Without a RAM limit and with heap telemetry, this server should report heap use and no RAM
    // figure at all.
    heap.ramLimitBytes.reset();
    heap.heapMaxMb = 2048;
    NetworkSimulation network({agent(QStringLiteral("ram"), Lifecycle::Running, 3), heap,
                               agent(QStringLiteral("off"), Lifecycle::Stopped)},
                              players(10), settings());
    // The reference follows the server through later ticks, while uptime and disk use are copied
    // as the values to measure growth from.
    const ResourceFigures &ram = network.find(QStringLiteral("ram"))->figures();
    const qint64 uptime = *ram.uptimeSeconds();
    const qint64 disk = *ram.diskBytes();
    for (int second = 0; second < 600; ++second) {
        network.tick(1000);
        QVERIFY(*ram.cpuPercent() > 0 && *ram.cpuPercent() <= 100);
        QVERIFY(*ram.ramBytes() > 0 && *ram.ramBytes() < 4 * GiB);
        const ResourceFigures &java = network.find(QStringLiteral("heap"))->figures();
        QVERIFY(*java.heapUsedMb() > 0 && *java.heapUsedMb() < 2048);
        QCOMPARE(java.ramBytes(), std::nullopt);
    }
    // Uptime follows simulated time exactly: 600 ticks of one second add 600. Disk use only has to
    // grow.
    QCOMPARE(*ram.uptimeSeconds(), uptime + 600);
    QVERIFY(*ram.diskBytes() > disk);

    // Without a process there is no CPU, RAM or uptime to report, which is not the same as zero.
    // Traffic is a plain 0, and disk use remains because the files do.
    const ResourceFigures &off = network.find(QStringLiteral("off"))->figures();
    QCOMPARE(off.cpuPercent(), std::nullopt);
    QCOMPARE(off.ramBytes(), std::nullopt);
    QCOMPARE(off.uptimeSeconds(), std::nullopt);
    QCOMPARE(off.downloadBps(), 0);
    QCOMPARE(off.diskBytes(), std::optional<qint64>(GiB));

    // A new process starts its uptime afresh.
    QCOMPARE(network.request(QStringLiteral("ram"), PowerAction::Restart), std::nullopt);
    // This ends two seconds into starting, and the uptime is already 2: it counts from the start
    // of the process and not from the moment the server is Running.
    network.tick(PowerCycle::DeliveryMs + PowerCycle::StoppingMs + 2000);
    QCOMPARE(network.find(QStringLiteral("ram"))->lifecycle(), Lifecycle::Starting);
    QCOMPARE(ram.uptimeSeconds(), std::optional<qint64>(2));
}

// The registry keeps each server's power state; a phase in progress starts over.
void tst_Simulation::stateSurvivesARestart()
{
    StoredDemo demo;
    {
        const auto network = demo.run();
        // Three different states to store: a start, a creation and a crash. The tick ends the
        // delivery and leaves "frostmere" 100 ms into starting.
        QCOMPARE(network->request(QStringLiteral("frostmere"), PowerAction::Start), std::nullopt);
        QCOMPARE(network->request(QStringLiteral("skyblock"), PowerAction::Create), std::nullopt);
        QVERIFY(network->crash(QStringLiteral("lobby")));
        network->tick(PowerCycle::DeliveryMs + 100);
        QCOMPARE(network->find(QStringLiteral("frostmere"))->lifecycle(), Lifecycle::Starting);
    }

    const auto restoredNetwork = demo.run();
    NetworkSimulation &restored = *restoredNetwork;
    const auto record = [&restored](const char *id) { return restored.find(QLatin1String(id))->power().record(); };
    QCOMPARE(record("frostmere"), power(Lifecycle::Starting));
    QCOMPARE(record("skyblock"), power(Lifecycle::Creating, false));
    QCOMPARE(record("lobby").lifecycle, Lifecycle::Failed);
    QVERIFY(!record("lobby").failure.isEmpty());
    // The 100 ms spent before the restart do not count. If they did, "frostmere" would be running
    // now instead of one tick later.
    restored.tick(PowerCycle::StartingMs - 100);
    QCOMPARE(record("frostmere").lifecycle, Lifecycle::Starting);
    restored.tick(100);
    QCOMPARE(record("frostmere").lifecycle, Lifecycle::Running);
    // Starting takes 4000 ms and creating 3000 ms, so the creation, begun over at the same time,
    // is finished too and has made the server provisioned.
    QCOMPARE(record("skyblock"), power(Lifecycle::Stopped));
}

// What was accepted goes on after a restart: a delivery in progress, a start in the queue,
// and a restart that was stopping when the server went down still ends running.
void tst_Simulation::acceptedActionsSurviveARestart()
{
    StoredDemo demo;
    const auto pending = [](const NetworkSimulation &network, const char *id) {
        return network.find(QLatin1String(id))->power().pendingAction();
    };
    const auto lifecycle = [](const NetworkSimulation &network, const char *id) {
        return network.find(QLatin1String(id))->lifecycle();
    };

    {
        // Four agent servers run in the demo: the start of a fifth fills it, a sixth waits.
        auto network = demo.run();
        // A restart needs no new slot, as the server already holds one. All three requests are
        // left without a tick, so what the next simulation finds was stored on acceptance.
        QCOMPARE(network->request(QStringLiteral("thornvale-live"), PowerAction::Restart), std::nullopt);
        QCOMPARE(network->request(QStringLiteral("frostmere"), PowerAction::Start), std::nullopt);
        QCOMPARE(network->request(QStringLiteral("hetzner-test"), PowerAction::Start), std::nullopt);
        QCOMPARE(pending(*network, "hetzner-test"), QStringLiteral("start"));
    }
    {
        auto network = demo.run();
        QCOMPARE(pending(*network, "thornvale-live"), QStringLiteral("power"));
        QCOMPARE(pending(*network, "frostmere"), QStringLiteral("power"));
        QCOMPARE(pending(*network, "hetzner-test"), QStringLiteral("start"));
        // A full delivery time is needed again in the new simulation, and it ends for the restart
        // and the start together.
        network->tick(PowerCycle::DeliveryMs);
        QCOMPARE(lifecycle(*network, "thornvale-live"), Lifecycle::Stopping);
        QCOMPARE(lifecycle(*network, "frostmere"), Lifecycle::Starting);
        QCOMPARE(pending(*network, "hetzner-test"), QStringLiteral("start"));
    }
    auto network = demo.run();
    QCOMPARE(lifecycle(*network, "thornvale-live"), Lifecycle::Stopping);
    // Stopping begins over, then starting follows: 2000 ms and 4000 ms. The stored state must tell
    // this stop from a plain one, which would end Stopped.
    network->tick(PowerCycle::StoppingMs + PowerCycle::StartingMs);
    QCOMPARE(lifecycle(*network, "thornvale-live"), Lifecycle::Running);
    QCOMPARE(lifecycle(*network, "frostmere"), Lifecycle::Running);
    // The restart held its slot throughout, so the queued start still waits for room.
    QCOMPARE(pending(*network, "hetzner-test"), QStringLiteral("start"));
    // With all slots taken, the queued start gets in through the timed admission at the latest,
    // then needs its delivery and start.
    network->tick(settings().roomEveryMs + PowerCycle::DeliveryMs + PowerCycle::StartingMs);
    QCOMPARE(lifecycle(*network, "hetzner-test"), Lifecycle::Running);
}

// Everything the API shows comes out the same for the same seed, however time is ticked.
void tst_Simulation::sameSeedSameNetwork()
{
    const QList<GameServerConfig> servers{agent(QStringLiteral("a"), Lifecycle::Running, 6),
                                          agent(QStringLiteral("b"), Lifecycle::Stopped),
                                          agent(QStringLiteral("c"), Lifecycle::Running, 2)};
    // Returns the details of all servers at each half minute of 20 minutes. pieceMs must divide
    // 30000, as 1000 and 250 do, or some of those moments would be stepped over and the traces
    // could not be compared.
    const auto run = [&servers](quint32 seed, qint64 pieceMs) {
        SimulationSettings chosen = settings(seed);
        chosen.crashes = true;
        NetworkSimulation network(servers, players(25), chosen);
        QByteArray trace;
        for (qint64 elapsed = pieceMs; elapsed <= 20 * 60000; elapsed += pieceMs) {
            network.tick(pieceMs);
            // Odd minutes start "b" and even ones stop it: 60000 leaves a remainder by 120000,
            // 120000 does not. The request comes before the snapshot, so the trace shows its
            // effect at once.
            if (elapsed % 60000 == 0)
                network.request(QStringLiteral("b"), elapsed % 120000 ? PowerAction::Start : PowerAction::Stop);
            if (elapsed % 30000 == 0) {
                for (const SimulatedServer *server : network.servers())
                    trace += QJsonDocument(GameServerJson::detail(*server, {})).toJson(QJsonDocument::Compact);
            }
        }
        return trace;
    };
    const QByteArray first = run(11, 1000);
    QCOMPARE(run(11, 1000), first);
    // Four times as many ticks, each a quarter as long, must give the same bytes: the outcome may
    // depend on the time passed but not on how it was cut.
    QCOMPARE(run(11, 250), first);
    // Without this, a simulation that ignored its seed would pass the checks above.
    QVERIFY(run(12, 1000) != first);
}

// Whoever is online on a server, by UUID.
QSet<QString> onlineUuids(const NetworkSimulation &network)
{
    QSet<QString> online;
    for (const SimulatedServer *server : network.servers()) {
        for (const PlayerIdentity &player : server->roster().players())
            online.insert(player.uuid);
    }
    return online;
}

void tst_Simulation::banKicksAndKeepsOut()
{
    NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running, 6)}, players(8), settings());
    // A copy, because the ban is about to take this player off the roster.
    const PlayerIdentity target = network.find(QStringLiteral("a"))->roster().players().constFirst();

    // The end is given in simulated time. No tick follows before the checks, so the kick, its
    // leave event and the console line must come from this call.
    network.impose(Sanctions::Kind::Ban, target.uuid, network.now().addSecs(3600), QStringLiteral("X-ray"));
    const SimulatedServer &a = *network.find(QStringLiteral("a"));
    QVERIFY(!onlineUuids(network).contains(target.uuid));
    QCOMPARE(a.roster().events().constLast().playerName, target.name);
    QVERIFY(!a.roster().events().constLast().joined);
    QVERIFY(a.console().recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("Banned %1: X-ray").arg(target.name)));

    // Eight players come and go for the ban's hour; the banned one never gets back in.
    for (int minute = 0; minute < 59; ++minute) {
        // After 59 of these minutes the ban has one left, so it is still in force when lift() ends
        // it.
        network.tick(60000);
        QVERIFY(!onlineUuids(network).contains(target.uuid));
    }
    // Once it ends, or when it is lifted, the player may join again.
    network.lift(Sanctions::Kind::Ban, target.uuid);
    bool back = false;
    // Joining is left to chance, so the player gets up to four hours to return, and the loop ends
    // at the first minute that finds them online.
    for (int minute = 0; minute < 240 && !back; ++minute) {
        network.tick(60000);
        back = onlineUuids(network).contains(target.uuid);
    }
    QVERIFY(back);
}

void tst_Simulation::muteSilencesChat()
{
    // All three players of the pool are online and get muted, so nobody else could join later and
    // chat.
    NetworkSimulation network({agent(QStringLiteral("a"), Lifecycle::Running, 3)}, players(3), settings());
    // No end time is given, so the mute cannot run out during the ten minutes below.
    for (const PlayerIdentity &player : network.find(QStringLiteral("a"))->roster().players())
        network.impose(Sanctions::Kind::Mute, player.uuid, std::nullopt, QString());
    const SimulatedServer &a = *network.find(QStringLiteral("a"));
    // Matches a chat line by the name in angle brackets after the log prefix, as in "]: <Player2>
    // ", so that join and leave messages do not count.
    const QRegularExpression chat(QStringLiteral("\\]: <Player\\d+> "));
    // Marks where the console stood once the mutes were in place, as players may have chatted
    // before.
    const qsizetype before = a.console().stream()->tail(INT_MAX).output.size();
    network.tick(10 * 60000);
    const QString said = QString::fromUtf8(a.console().stream()->tail(INT_MAX).output).mid(before);
    // The console must have gone on printing other lines; otherwise one that had stopped
    // altogether would pass as muted.
    QVERIFY(!said.isEmpty());
    QVERIFY2(!said.contains(chat), qPrintable(said));
}

QTEST_GUILESS_MAIN(tst_Simulation)
#include "tst_Simulation.moc"
