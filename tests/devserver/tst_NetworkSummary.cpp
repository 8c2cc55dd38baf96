/*
 * Tests the network simulation directly, without a server process or HTTP. Small helpers build
 * server configurations, a NetworkSimulation is made from them, and the JSON summary or the
 * simulated clock is compared with fixed values. Time moves only through tick(), so the results do
 * not depend on how fast the test runs.
 */
#include "NetworkFixture.h"
#include "api/GameServerJson.h"

#include <QJsonObject>
#include <QTest>

using namespace devserver;

// The network summary follows the main server and adds up what online servers report.
class tst_NetworkSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data();
    void summary();
    void heartbeatsFollowSimulatedTime();
};

namespace {

using namespace NetworkFixture;

// Extends the fixture's agent() with a slot count, so that each server brings a player and a slot
// figure to the sums.
GameServerConfig server(const QString &id, Lifecycle lifecycle, int players, int slotCount)
{
    GameServerConfig config = agent(id, lifecycle, players);
    config.maxPlayers = slotCount;
    return config;
}

// Takes and returns a copy, so the helpers can be nested, as in mainServer(silent(server(...))).
GameServerConfig mainServer(GameServerConfig config)
{
    config.mainServer = true;
    config.minecraftVersion = QStringLiteral("1.20.6");
    return config;
}

// The server still counts as running but sends no heartbeat, which is enough for it not to be
// online.
GameServerConfig silent(GameServerConfig config)
{
    config.agentSilent = true;
    return config;
}

} // namespace

void tst_NetworkSummary::summary_data()
{
    QTest::addColumn<QList<GameServerConfig>>("servers");
    QTest::addColumn<QString>("state");
    // A JSON value rather than a string, because "no version known" is expected as null.
    QTest::addColumn<QJsonValue>("version");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("slotCount");

    const GameServerConfig lobby = server(QStringLiteral("lobby"), Lifecycle::Running, 7, 100);
    // The offline servers have players and slots of their own, so counting one by mistake would
    // change the totals.
    const GameServerConfig stopped = server(QStringLiteral("old"), Lifecycle::Stopped, 3, 50);
    const GameServerConfig quiet = silent(server(QStringLiteral("quiet"), Lifecycle::Running, 4, 40));

    // 10 + 7 = 17 players and 120 + 100 = 220 slots. With the stopped and the silent server it
    // would be 24 and 310.
    QTest::newRow("main online, others added only when online")
        << QList{mainServer(server(QStringLiteral("main"), Lifecycle::Running, 10, 120)), lobby, stopped, quiet}
        << "online" << QJsonValue("1.20.6") << 17 << 220;
    // The main server's 10 players and 120 slots drop out, leaving the lobby's 7 and 100.
    QTest::newRow("main stopped: offline, its version still reported")
        << QList{mainServer(server(QStringLiteral("main"), Lifecycle::Stopped, 10, 120)), lobby}
        << "offline" << QJsonValue("1.20.6") << 7 << 100;
    QTest::newRow("main without heartbeat: nothing known about it")
        << QList{mainServer(silent(server(QStringLiteral("main"), Lifecycle::Running, 10, 120))), lobby}
        << "unavailable" << QJsonValue(QJsonValue::Null) << 7 << 100;
    QTest::newRow("no main server") << QList{lobby} << "unavailable" << QJsonValue(QJsonValue::Null) << 7 << 100;
    // With no servers the sums are plain zeros, not null.
    QTest::newRow("empty network") << QList<GameServerConfig>() << "unavailable" << QJsonValue(QJsonValue::Null)
                                   << 0 << 0;
}

void tst_NetworkSummary::summary()
{
    QFETCH(QList<GameServerConfig>, servers);
    QFETCH(QString, state);
    QFETCH(QJsonValue, version);
    QFETCH(int, players);
    QFETCH(int, slotCount);

    // Qualified because the fetched variable "players" hides the fixture function of that name.
    NetworkSimulation network(servers, NetworkFixture::players(100), settings());
    const QJsonObject summary = GameServerJson::networkSummary(network);
    QCOMPARE(summary.value("state").toString(), state);
    // Compared as JSON values: a missing member is undefined, which is not equal to null, and a
    // number sent as text would not match either.
    QCOMPARE(summary.value("minecraftVersion"), version);
    QCOMPARE(summary.value("onlinePlayers"), QJsonValue(players));
    QCOMPARE(summary.value("maxPlayers"), QJsonValue(slotCount));
}

// Heartbeats follow simulated time only, and ticks of odd sizes add up without loss.
void tst_NetworkSummary::heartbeatsFollowSimulatedTime()
{
    const GameServerConfig lobby = server(QStringLiteral("lobby"), Lifecycle::Running, 5, 60);
    NetworkSimulation whole({lobby}, players(10), settings());
    NetworkSimulation pieces({lobby}, players(10), settings());
    QCOMPARE(whole.find(QStringLiteral("lobby"))->lastHeartbeat(), Origin);

    whole.tick(12345);
    // 12345 / 37 is 333 ticks, or 12321 ms; the remaining 24 ms follow after the loop. Both
    // networks thus receive 12345 ms in total.
    for (int i = 0; i < 12345 / 37; ++i)
        pieces.tick(37);
    pieces.tick(12345 % 37);
    for (const NetworkSimulation *network : {&whole, &pieces}) {
        // The clock moves in steps of 100 ms: 12345 ms gives 12300, and 45 ms are kept for later.
        QCOMPARE(network->now(), Origin.addMSecs(12300));
        QCOMPARE(network->find(QStringLiteral("lobby"))->lastHeartbeat(), Origin.addSecs(10));
    }
    // The kept 45 ms and these 55 make exactly one more step. Had the rest been dropped, the clock
    // would stay at 12300.
    whole.tick(55);
    QCOMPARE(whole.now(), Origin.addMSecs(12400));
}

QTEST_GUILESS_MAIN(tst_NetworkSummary)
#include "tst_NetworkSummary.moc"
