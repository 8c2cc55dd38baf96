/*
 * Checks the server list screen: its polling loop, what survives a failed poll, and the moves to a
 * server, the host and back. Creating a ServerDirectory sends the first request at once, and later
 * ones follow as the fixture's clock is advanced by PeriodMs. Request counts show whether the loop
 * runs, skips a turn or has stopped.
 */
#include "SignedInFixture.h"
#include "ServerDirectory.h"

#include <QtTest>

namespace {

struct Fixture : SignedInFixture
{

    // Null when no list request is running, which is also how a test sees that leaving the screen
    // cancelled it.
    ScriptedCall *list() { return transport.pending(QStringLiteral("/staff/game/servers")); }

};

// Allows managing, so a hidden create button in the tests that use it cannot come from missing
// rights.
const QByteArray TwoServers = R"({"servers":[{"id":"lobby-1"},{"id":"survival-1"}],"canManage":true})";

} // namespace

class ServerDirectoryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listLoopAndCreateButton()
    {
        Fixture f;
        ServerDirectory directory(f.context);
        QVERIFY(!directory.hasList());
        // Before the first answer it is not known whether the user may manage servers.
        QVERIFY(!directory.offersCreate());
        f.list()->reply(200, R"({"servers":[],"canManage":true})");
        QVERIFY(directory.hasList());
        QVERIFY(directory.servers().isEmpty());
        QVERIFY(directory.offersCreate()); // also with an empty list
        directory.setCreateFormOpen(true);
        QVERIFY(!directory.offersCreate());
        QCOMPARE(directory.screen(), ServerDirectory::Screen::Directory); // the form does not stop the loop
        f.clock.advance(ServerDirectory::PeriodMs);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/game/servers")), 2);
    }

    void failuresKeepTheLastListAndHideCreate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // The three sources of an error text: the answer's own, a general one when the answer
        // gives none, and one for a body that cannot be parsed.
        QTest::newRow("refused with text") << 403 << QByteArray(R"({"error":"Missing servers.read"})") << "Missing servers.read";
        QTest::newRow("no error text") << 500 << QByteArray("{}") << "Server request failed";
        QTest::newRow("not json") << 502 << QByteArray("<html>")
                                  << "The API server sent an answer that is not valid JSON.";
    }
    void failuresKeepTheLastListAndHideCreate()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        ServerDirectory directory(f.context);
        f.list()->reply(200, TwoServers);
        f.clock.advance(ServerDirectory::PeriodMs);
        f.list()->reply(status, body);
        QTEST(directory.errorText(), "error");
        QCOMPARE(directory.servers().size(), 2);
        // The last good list said canManage, but that no longer counts after a failure. The next
        // good answer brings the button back.
        QVERIFY(!directory.offersCreate());
        f.clock.advance(ServerDirectory::PeriodMs);
        f.list()->reply(200, TwoServers);
        QVERIFY(directory.errorText().isEmpty());
        QVERIFY(directory.offersCreate());
    }

    void skipsWhileRunningAndTimesOut()
    {
        Fixture f;
        ServerDirectory directory(f.context);
        f.clock.advance(ServerDirectory::PeriodMs);
        // The first request is still unanswered, so this turn is skipped and no second request is
        // sent.
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/game/servers")), 1);
        // One period has already passed, so this brings the clock to exactly TimeoutMs after the
        // request.
        f.clock.advance(ServerDirectory::TimeoutMs - ServerDirectory::PeriodMs);
        QCOMPARE(directory.errorText(), QStringLiteral("The API server did not answer in time."));
        // Brings the total to two periods: the next request comes with the regular turn and not
        // directly after the timeout. The sum works only while TimeoutMs lies between one and two
        // periods.
        f.clock.advance(ServerDirectory::PeriodMs * 2 - ServerDirectory::TimeoutMs);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/game/servers")), 2);
    }

    void openingAServerStopsTheLoopAndReturningShowsTheLastList()
    {
        Fixture f;
        ServerDirectory directory(f.context);
        f.list()->reply(200, TwoServers);
        f.clock.advance(ServerDirectory::PeriodMs);
        // Kept before the screen changes, because list() finds only calls that are still waiting.
        ScriptedCall *running = f.list();
        directory.select(QStringLiteral("lobby-1"));
        QCOMPARE(directory.screen(), ServerDirectory::Screen::Server);
        QVERIFY(running->aborted);
        // Three more periods add no request, so the loop has really stopped and is not just
        // skipping a turn.
        f.clock.advance(ServerDirectory::PeriodMs * 3);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/game/servers")), 2);

        directory.showDirectory();
        QCOMPARE(directory.servers().size(), 2); // shown at once
        QVERIFY(f.list()); // while a new request goes out
        directory.openHost();
        QCOMPARE(directory.screen(), ServerDirectory::Screen::Host);
        // Opening the host screen cancels the request as well.
        QVERIFY(!f.list());
    }

    void createdServerOpensItsDetail()
    {
        Fixture f;
        ServerDirectory directory(f.context);
        directory.setCreateFormOpen(true);
        // No list was ever answered here, so a new server can be selected before any list contains
        // it.
        directory.created(QStringLiteral("arena-2"));
        QVERIFY(!directory.isCreateFormOpen());
        QCOMPARE(directory.selectedId(), QStringLiteral("arena-2"));
    }
};

QTEST_GUILESS_MAIN(ServerDirectoryTest)
#include "tst_ServerDirectory.moc"
