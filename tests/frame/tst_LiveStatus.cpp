/*
 * Runs a LiveStatus against scripted answers and a clock moved by hand, then reads back the
 * connection, the overview and the game state it reports. Constructing it sends two independent
 * requests at once: the API check asks /health and goes on to /staff/overview when the first
 * answer is good, while the game loop asks /staff/game/server. Both repeat on their own period. A
 * test therefore has to answer /health before an overview request exists to be answered, and time
 * stands still until the clock is advanced.
 */
#include "LiveStatus.h"
#include "SignedInFixture.h"

#include <QtTest>

namespace {

// The "connected" value matters: failedChecks shows that another value, such as "degraded", counts
// as a failed check even with status 200.
const QJsonObject Healthy{{QStringLiteral("database"), QStringLiteral("connected")}};
const QJsonObject Overview{{QStringLiteral("tickets"), 3}, {QStringLiteral("reports"), 0}, {QStringLiteral("registered"), 120}};

struct Fixture : SignedInFixture
{
    using SignedInFixture::SignedInFixture;

    // These look up the open request at the moment of the call and give null when none is waiting,
    // so call them again after each answer or clock step.
    ScriptedCall *health() { return transport.pending(QStringLiteral("/health")); }
    ScriptedCall *overview() { return transport.pending(QStringLiteral("/staff/overview")); }
    ScriptedCall *game() { return transport.pending(QStringLiteral("/staff/game/server")); }

    // Needs a check that is waiting for its health answer. The first reply makes LiveStatus send
    // the overview request before it returns, so the second line finds it at once; swapped, there
    // would be nothing to answer.
    void answerCheck(const QJsonObject &overviewAnswer = Overview)
    {
        health()->replyJson(200, Healthy);
        overview()->replyJson(200, overviewAnswer);
    }
};

} // namespace

class LiveStatusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void successfulCheckConnectsAndLoadsTheOverview()
    {
        Fixture f;
        LiveStatus status(f.context);
        QCOMPARE(status.apiStatusText(), QStringLiteral("Checking API…"));
        // The health request carries no token, while the overview request that follows it does.
        QVERIFY(!f.health()->hasHeader("Authorization"));
        f.health()->replyJson(200, Healthy);
        QCOMPARE(f.overview()->header("Authorization"), QByteArray("Bearer tok"));
        f.overview()->replyJson(200, Overview);
        QCOMPARE(status.apiStatusText(), QStringLiteral("API connected"));
        QCOMPARE(status.overview()->tickets, 3);
    }

    void checkSkipsTicksWhileARunIsGoing()
    {
        Fixture f;
        LiveStatus status(f.context);
        f.clock.advance(3000);
        f.health()->replyJson(200, Healthy);
        f.clock.advance(2000); // the tick at 5000 ms comes while the overview is unanswered
        QCOMPARE(f.transport.requestCount(QStringLiteral("/health")), 1);
        f.overview()->replyJson(200, Overview);
        // The tick at 5000 ms was skipped, not postponed: finishing the run starts nothing, and
        // the next request comes exactly one period later. One millisecond short of that, the
        // count is still 1.
        f.clock.advance(LiveStatus::ApiCheckPeriodMs - 1);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/health")), 1);
        f.clock.advance(1);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/health")), 2);
    }

    void failedChecks_data()
    {
        QTest::addColumn<int>("healthStatus");
        QTest::addColumn<QByteArray>("healthBody");
        QTest::addColumn<int>("overviewStatus");
        QTest::addColumn<bool>("overviewSent");
        // Where the health answer already fails the check, no overview request follows, so the
        // overviewStatus of 0 is never sent.
        QTest::newRow("database not connected") << 200 << QByteArray(R"({"database":"degraded"})") << 0 << false;
        QTest::newRow("health not json") << 200 << QByteArray("ok") << 0 << false;
        QTest::newRow("health 503 not json") << 503 << QByteArray("down") << 0 << false;
        // The body alone would pass here; the status 500 has to fail the check.
        QTest::newRow("health 500 says connected") << 500 << QByteArray(R"({"database":"connected"})") << 0 << false;
        QTest::newRow("overview refused") << 200 << QByteArray(R"({"database":"connected"})") << 403 << true;
    }
    void failedChecks()
    {
        QFETCH(int, healthStatus);
        QFETCH(QByteArray, healthBody);
        QFETCH(int, overviewStatus);
        Fixture f;
        LiveStatus status(f.context);
        // A good check comes first, so that the failing one has a connected state to leave and an
        // overview to drop.
        f.answerCheck();
        QVERIFY(status.overview());

        f.clock.advance(LiveStatus::ApiCheckPeriodMs);
        f.health()->reply(healthStatus, healthBody);
        // Compares with the overviewSent column of the current row, which is why that column has
        // no QFETCH.
        QTEST(f.overview() != nullptr, "overviewSent");
        if (f.overview())
            f.overview()->reply(overviewStatus, R"({"error":"Staff only"})");
        QCOMPARE(status.connection(), LiveStatus::Connection::Disconnected);
        QCOMPARE(status.apiStatusText(), QStringLiteral("API disconnected"));
        QVERIFY(!status.overview());
    }

    void withoutServersReadNoGameRequestIsEverSent()
    {
        // The empty list takes the place of the fixture's default permissions. Time passes both
        // before and after the restart, since restarting must not start the game loop either.
        Fixture f(QStringList{});
        LiveStatus status(f.context);
        f.clock.advance(60000);
        status.restart();
        f.clock.advance(60000);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/game/server")), 0);
        QCOMPARE(status.gameState(), QStringLiteral("unavailable"));
        QCOMPARE(status.gameStatusText(), QStringLiteral("Status unavailable"));
    }

    void gameLoopStartsEveryPeriodRegardless()
    {
        Fixture f;
        LiveStatus status(f.context);
        QCOMPARE(f.game()->header("Authorization"), QByteArray("Bearer tok"));
        f.clock.advance(LiveStatus::GameServerTimeoutMs);
        QCOMPARE(status.gameState(), QStringLiteral("unavailable")); // timed out
        // Brings the clock to exactly one period after the start, when the second request goes
        // out. The timeout did not shift it: requests start at 0, one period and two periods,
        // which gives the final count of 3.
        f.clock.advance(LiveStatus::GameServerPeriodMs - LiveStatus::GameServerTimeoutMs);
        f.game()->replyJson(200, {{QStringLiteral("state"), QStringLiteral("offline")}, {QStringLiteral("maxPlayers"), 1}});
        QCOMPARE(status.gameStatusText(), QStringLiteral("Offline"));
        QCOMPARE(status.gameServer().maxPlayers, 1); // replaced whole
        f.clock.advance(LiveStatus::GameServerPeriodMs);
        f.game()->reply(500);
        QCOMPARE(status.gameState(), QStringLiteral("unavailable"));
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/game/server")), 3);
    }

    void restartResetsTheGameStatusAndKeepsTheOverview()
    {
        Fixture f;
        LiveStatus status(f.context);
        f.answerCheck();
        f.game()->replyJson(200, {{QStringLiteral("state"), QStringLiteral("online")}, {QStringLiteral("onlinePlayers"), 4}});
        // The check sent at one period gets its health answer 3000 ms late, which leaves its
        // overview request open across the restart.
        f.clock.advance(LiveStatus::ApiCheckPeriodMs + 3000);
        f.health()->replyJson(200, Healthy); // a run is going when the restart comes
        f.clock.advance(2000);
        ScriptedCall *runningGame = f.game();
        QVERIFY(runningGame);

        status.restart();
        QCOMPARE(status.gameState(), QStringLiteral("unavailable"));
        QVERIFY(runningGame->aborted);
        QCOMPARE(status.connection(), LiveStatus::Connection::Connected);
        QCOMPARE(status.overview()->registered, 120);
        // The old run does not hold back the new loop, and its result is thrown away.
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/health")), 1);
        // This is the old run's overview request: the new run's health is still unanswered, so it
        // has not asked for one yet. A 403 taken into account here would disconnect.
        f.overview()->reply(403);
        QCOMPARE(status.connection(), LiveStatus::Connection::Connected);
        f.health()->replyJson(200, Healthy);
        f.overview()->replyJson(200, {{QStringLiteral("registered"), 121}});
        QCOMPARE(status.overview()->registered, 121);
        QVERIFY(!status.overview()->tickets); // replaced whole, not merged
    }
};

QTEST_GUILESS_MAIN(LiveStatusTest)
#include "tst_LiveStatus.moc"
