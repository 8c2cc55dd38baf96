/*
 * Checks what the detail screen of one game server shows and offers: power buttons, figures and
 * their trends, player notes, tabs and alerts. Creating a ServerDetail leaves a first poll waiting
 * in the scripted transport; a test answers it with a JSON record and reads the derived state. To
 * get another poll it advances the fixture's clock by PeriodMs, so time passes only when a test
 * says so. Power actions go out as separate calls beside the polls.
 */
#include "SignedInFixture.h"
#include "ServerDetail.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

struct Fixture : SignedInFixture
{

    // The id used in these tests holds a space, so the path matches only if the id was
    // percent-encoded.
    ScriptedCall *poll() { return transport.pending(QStringLiteral("/staff/game/servers/lobby%201")); }
    ScriptedCall *action() { return transport.pending(QStringLiteral("/actions")); }

};

using Rows = QList<ServerDetail::Row>;

// Writes each button as its label plus "+" for enabled or "-" for disabled. One list comparison
// then covers which buttons exist, their order and their state.
QStringList describe(const QList<ServerDetail::PowerButton> &buttons)
{
    QStringList result;
    for (const auto &button : buttons)
        result.append(button.label + (button.enabled ? QStringLiteral("+") : QStringLiteral("-")));
    return result;
}

// Serves both figure tiles and instance rows, as it needs only a label and a value. "<absent>"
// keeps a missing row apart from one that is present but shows "—" for an unknown value.
template <typename Row>
QString valueOf(const QList<Row> &rows, const QString &label)
{
    for (const auto &row : rows) {
        if (row.label == label)
            return row.value;
    }
    return QStringLiteral("<absent>");
}

} // namespace

class ServerDetailTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void powerButtons_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("pending");
        // An empty list means that no button is shown at all, which differs from three disabled
        // ones.
        const QStringList none;
        QTest::newRow("stopped") << QByteArray(R"({"canManage":true,"provisioned":true,"lifecycle":"stopped"})")
                                 << QStringList{"Start+", "Restart-", "Stop-"} << "";
        QTest::newRow("running") << QByteArray(R"({"canManage":true,"provisioned":true,"lifecycle":"running"})")
                                 << QStringList{"Start-", "Restart+", "Stop+"} << "";
        // A failed server that was provisioned can be started again, so it gets the same buttons
        // as a stopped one.
        QTest::newRow("failed, provisioned") << QByteArray(R"({"canManage":true,"provisioned":true,"lifecycle":"failed"})")
                                             << QStringList{"Start+", "Restart-", "Stop-"} << "";
        // Without a provisioned server there is nothing to start, so a single retry replaces the
        // three power buttons.
        QTest::newRow("failed creation") << QByteArray(R"({"canManage":true,"provisioned":false,"lifecycle":"failed"})")
                                         << QStringList{"Retry creation+"} << "";
        // While the server is changing state nothing may be pressed. A provisioned one keeps its
        // three buttons disabled, the other shows none.
        for (const char *lifecycle : {"creating", "starting", "stopping"}) {
            // addRow formats the name as printf does, so every row has its own. In the lines
            // below, + binds tighter than <<, so the JSON is joined before it goes into the
            // column.
            QTest::addRow("%s, provisioned", lifecycle)
                << QByteArray(R"({"canManage":true,"provisioned":true,"lifecycle":")") + lifecycle + "\"}"
                << QStringList{"Start-", "Restart-", "Stop-"} << "";
            QTest::addRow("%s, not provisioned", lifecycle)
                << QByteArray(R"({"canManage":true,"provisioned":false,"lifecycle":")") + lifecycle + "\"}" << none << "";
        }
        // The lifecycle alone would enable Start; the pending action overrides it and names itself
        // in the text.
        QTest::newRow("queued restart") << QByteArray(R"({"canManage":true,"provisioned":true,"lifecycle":"stopped","pendingAction":"restart"})")
                                        << QStringList{"Start-", "Restart-", "Stop-"} << "Queued · restart";
        // The value "power" gets its own wording instead of "Queued · …", and the retry button
        // stays visible but disabled.
        QTest::newRow("power being sent") << QByteArray(R"({"canManage":true,"provisioned":false,"lifecycle":"failed","pendingAction":"power"})")
                                          << QStringList{"Retry creation-"} << "Sending power action…";
        // The lifecycle would offer Start, but without the right to manage no button appears.
        QTest::newRow("may not manage") << QByteArray(R"({"canManage":false,"provisioned":true,"lifecycle":"stopped"})")
                                        << none << "";
    }
    void powerButtons()
    {
        QFETCH(QByteArray, record);
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("lobby 1"));
        f.poll()->reply(200, record);
        // QTEST compares with the named column of the current row, which is why only the record is
        // fetched above.
        QTEST(describe(detail.powerButtons()), "buttons");
        QTEST(detail.pendingText(), "pending");
    }

    void figuresAndRows()
    {
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("lobby 1"));
        // The record mixes the forms a value can take: number, null, and a number sent as text for
        // the disk size.
        f.poll()->reply(200, R"({"onlinePlayers":3,"maxPlayers":20,"cpuPercent":7.25,"ramBytes":null,
            "ramLimitBytes":2147483648,"downloadBps":1500,"uploadBps":null,"uptimeSeconds":119,"diskBytes":"1048576",
            "minecraftVersion":"1.21.4","fabricVersion":"0.16","bridgeVersion":null})");
        const auto tiles = detail.figureTiles();
        // Players, CPU, RAM and Uptime. The record has no heap fields, so there is no heap tile.
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(valueOf(tiles, "Players"), QStringLiteral("3/20"));
        // 7.25 is exact in binary, so this is a real tie at one decimal, and it rounds up.
        QCOMPARE(valueOf(tiles, "CPU"), QStringLiteral("7.3%"));
        // A key sent as null keeps its tile and shows a dash.
        QCOMPARE(valueOf(tiles, "RAM"), QStringLiteral("—"));
        // Only whole minutes count: 119 seconds are one minute, not two.
        QCOMPARE(valueOf(tiles, "Uptime"), QStringLiteral("1 min"));
        const Rows rows = detail.instanceRows();
        QCOMPARE(valueOf(rows, "Fabric / Riridi"), QStringLiteral("0.16 / —"));
        QCOMPARE(valueOf(rows, "Disk"), QStringLiteral("1 MiB"));
        // 2147483648 / 1048576 = 2048. The byte count is one more than a signed 32-bit integer can
        // hold.
        QCOMPARE(valueOf(rows, "RAM limit"), QStringLiteral("2048 MiB"));
        // The record gives bytes per second and the row shows kilobits: 1500 * 8 = 12000 bits, or
        // 12 kb/s.
        QCOMPARE(valueOf(rows, "Network in / out"), QStringLiteral("↓ 12 kb/s · ↑ —"));

        f.clock.advance(ServerDetail::PeriodMs);
        // A new record replaces the old one and is not merged into it. The RAM keys are missing
        // here, so their tile and row disappear, while the disk sent as null keeps its row with a
        // dash.
        f.poll()->reply(200, R"({"heapUsedMb":512,"heapMaxMb":null,"diskBytes":null})");
        // One known half is enough to keep the tile; the unknown half becomes a dash.
        QCOMPARE(valueOf(detail.figureTiles(), "Java heap"), QStringLiteral("512 / — MiB"));
        QCOMPARE(valueOf(detail.figureTiles(), "RAM"), QStringLiteral("<absent>"));
        QCOMPARE(valueOf(detail.instanceRows(), "RAM limit"), QStringLiteral("<absent>"));
        QCOMPARE(valueOf(detail.instanceRows(), "Disk"), QStringLiteral("—"));
    }

    void figureTrendsCoverTheLastTenMinutes()
    {
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("lobby 1"));
        // Collects the trend values of one tile as it stands now, so it has to be called again
        // after each poll. An empty optional marks a poll that did not report the figure; an
        // unknown label gives an empty list.
        const auto trendOf = [&detail](const QString &label) {
            QList<std::optional<double>> values;
            for (const auto &tile : detail.figureTiles()) {
                if (tile.label == label) {
                    for (const FigureTrends::Point &point : tile.trend)
                        values.append(point.value);
                }
            }
            return values;
        };
        f.poll()->reply(200, R"({"onlinePlayers":3,"cpuPercent":5,"ramBytes":100,"uptimeSeconds":60})");
        // The CPU value counts along with the polls: poll n comes at 4n seconds and reports 5 + n.
        // The value at the front of the trend therefore tells which poll is the oldest one kept.
        for (int poll = 1; poll < 150; ++poll) {
            f.clock.advance(ServerDetail::PeriodMs);
            f.poll()->reply(200, QByteArray(R"({"onlinePlayers":3,"ramBytes":100,"uptimeSeconds":60,"cpuPercent":)")
                                     + QByteArray::number(5 + poll) + "}");
        }
        QCOMPARE(trendOf("CPU").size(), 150); // 149 polls of 4 s: 596 s
        // Poll 150, at 600 seconds, leaves out the CPU value on purpose.
        f.clock.advance(ServerDetail::PeriodMs);
        f.poll()->reply(200, R"({"onlinePlayers":4,"ramBytes":200,"uptimeSeconds":60})");
        // 600 s after the first: it is the oldest kept; a figure not reported breaks the line.
        QList<std::optional<double>> cpu = trendOf("CPU");
        QCOMPARE(cpu.size(), 151);
        QCOMPARE(cpu.front(), 5.0);
        QCOMPARE(cpu.back(), std::nullopt);
        f.clock.advance(ServerDetail::PeriodMs);
        f.poll()->reply(500, "{}"); // nothing seen, nothing kept
        // Now at 608 seconds, so the window starts at 8 seconds.
        f.clock.advance(ServerDetail::PeriodMs);
        f.poll()->reply(200, R"({"onlinePlayers":4,"ramBytes":200,"uptimeSeconds":60,"cpuPercent":1})");
        cpu = trendOf("CPU");
        QCOMPARE(cpu.size(), 150); // the first two are older than ten minutes now
        // Poll 2 is the oldest left: 5 + 2 = 7. Polls 2 to 150 give 149 points and the latest adds
        // one, which makes the 150 above.
        QCOMPARE(cpu.front(), 7.0);
        QCOMPARE(trendOf("Players").back(), 4.0);
        QCOMPARE(trendOf("RAM").back(), 200.0);
        // Uptime was in every successful answer, yet its tile carries no trend.
        QVERIFY(trendOf("Uptime").isEmpty());
    }

    void minecraftStatusShowsPlayersOnly()
    {
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("lobby 1"));
        f.poll()->reply(200, R"({"statusSource":"minecraft","state":"online","onlinePlayers":5,"canAccessFiles":true,
            "players":[{"uuid":"a","name":"Ari"},{"uuid":"b","name":"Bo"}]})");
        QCOMPARE(detail.figureTiles().size(), 1);
        QVERIFY(detail.showsTabs());
        // The tabs are shown and files are allowed, but with this status source the main area
        // stays on the players whatever tab is chosen.
        detail.setTab(ServerDetail::Tab::Files);
        QCOMPARE(detail.mainArea(), ServerDetail::MainArea::Players);
        QCOMPARE(detail.playerNames(), (QStringList{"Ari", "Bo"}));
        // Two names came for a count of five. The note appears because the list is incomplete; the
        // "all names" row below expects none.
        QCOMPARE(detail.playersPanelNote(), QStringLiteral("Server reported 2 of 5 player names."));
    }

    void playersNotes_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("instance");
        // A count of 0 is a known fact, whereas the null in the next row means that nothing is
        // known, so the two need different texts.
        QTest::newRow("online, nobody") << QByteArray(R"({"state":"online","onlinePlayers":0,"players":[]})")
                                        << "No players connected." << "No players connected.";
        QTest::newRow("offline") << QByteArray(R"({"state":"offline","onlinePlayers":null})")
                                 << "Player list unavailable." << "Player list unavailable.";
        QTest::newRow("all names") << QByteArray(R"({"state":"online","onlinePlayers":1,"players":[{"name":"Ari"}]})")
                                   << "" << "";
    }
    void playersNotes()
    {
        QFETCH(QByteArray, record);
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("lobby 1"));
        f.poll()->reply(200, record);
        QTEST(detail.playersPanelNote(), "panel");
        QTEST(detail.instancePlayersNote(), "instance");
    }

    void pollErrorHidesTheRecordAndTheTabSurvives()
    {
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("lobby 1"));
        // Nothing has been answered yet, so there is no record to show.
        QVERIFY(!detail.showsRecord());
        f.poll()->reply(200, R"({"canAccessFiles":true,"name":"Lobby"})");
        detail.setTab(ServerDetail::Tab::Files);
        // Read after the tab was set, so that a difference at the end comes from the error and the
        // recovery and not from the change of tab.
        const int generation = detail.contentGeneration();
        f.clock.advance(ServerDetail::PeriodMs);
        f.poll()->reply(404, R"({"error":"Server not found"})");
        QCOMPARE(detail.errorText(), QStringLiteral("Server not found"));
        QVERIFY(!detail.showsRecord());
        QVERIFY(detail.record()); // kept, but not shown
        f.clock.advance(ServerDetail::PeriodMs);
        f.poll()->reply(200, R"({"canAccessFiles":true,"name":"Lobby"})");
        QVERIFY(detail.showsRecord());
        QCOMPARE(detail.tab(), ServerDetail::Tab::Files);
        QCOMPARE(detail.mainArea(), ServerDetail::MainArea::Files);
        QVERIFY(detail.contentGeneration() != generation); // the panels start afresh
    }

    void powerActionRoundTrip()
    {
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("lobby 1"));
        // The failure text in the record is the alert for as long as no action error stands before
        // it.
        f.poll()->reply(200, R"({"canManage":true,"provisioned":true,"lifecycle":"stopped","failure":"Crashed at boot"})");
        QCOMPARE(detail.alertText(), QStringLiteral("Crashed at boot"));
        detail.runPowerAction(QStringLiteral("stop")); // not enabled: nothing is sent
        QVERIFY(!f.action());
        detail.runPowerAction(QStringLiteral("start"));
        ScriptedCall *action = f.action();
        QCOMPARE(action->path(), QStringLiteral("/api/v1/staff/game/servers/lobby%201/actions"));
        QCOMPARE(QJsonDocument::fromJson(action->request.body).object().value("action").toString(), QStringLiteral("start"));
        // The buttons lock as soon as the action is sent, without waiting for a poll to report it.
        QCOMPARE(describe(detail.powerButtons()), (QStringList{"Start-", "Restart-", "Stop-"}));
        action->reply(409, R"({"error":"Server is already running"})");
        // The error of the action takes precedence over the failure in the record.
        QCOMPARE(detail.alertText(), QStringLiteral("Server is already running"));
        // The refusal ends the action, so the buttons follow the record again, which still says
        // stopped.
        QCOMPARE(describe(detail.powerButtons()), (QStringList{"Start+", "Restart-", "Stop-"}));
        // Only the first poll counts here: the path of the action holds the same id but ends in
        // "/actions".
        QCOMPARE(f.transport.requestCount(QStringLiteral("lobby%201")), 1); // no extra fetch

        detail.runPowerAction(QStringLiteral("start"));
        QCOMPARE(detail.alertText(), QStringLiteral("Crashed at boot")); // cleared when pressed
        // This second action is never answered, so only the clock ends it.
        f.clock.advance(ServerDetail::ActionTimeoutMs);
        QCOMPARE(detail.alertText(), QStringLiteral("The API server did not answer in time."));
    }

    void actionOutcomeIsDroppedWhenTheScreenIsGone()
    {
        Fixture f;
        // Created on the heap so that the test can destroy it while its action is still under way.
        auto *detail = new ServerDetail(f.context, QStringLiteral("lobby 1"));
        f.poll()->reply(200, R"({"canManage":true,"provisioned":true,"lifecycle":"running"})");
        detail->runPowerAction(QStringLiteral("restart"));
        ScriptedCall *action = f.action();
        delete detail;
        QVERIFY(!action->aborted); // actions are not tied to the screen
        // No comparison follows: the point is that an answer arriving after the deletion does not
        // reach the destroyed object.
        action->reply(200, "{}");
    }

    void thornvaleNote()
    {
        Fixture f;
        ServerDetail detail(f.context, QStringLiteral("thornvale-live"));
        // pending() is called without a path because the fixture's poll() looks for the id "lobby
        // 1" only.
        f.transport.pending()->reply(200, R"({"canManage":true,"canAccessFiles":false})");
        QVERIFY(detail.showsPanelNote());
        f.clock.advance(ServerDetail::PeriodMs);
        // canManage is the same in both records, so it is the file access that makes the note go
        // away.
        f.transport.pending()->reply(200, R"({"canManage":true,"canAccessFiles":true})");
        QVERIFY(!detail.showsPanelNote());
    }
};

QTEST_GUILESS_MAIN(ServerDetailTest)
#include "tst_ServerDetail.moc"
