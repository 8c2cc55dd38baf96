/*
 * Checks the console's logic without a window: how output is joined by stream and offset, when
 * earlier output can be loaded, and how a command goes from typed text to a confirmed result and
 * into the history. The fixture's requests wait in a scripted transport, so a test decides when
 * each reply arrives, even in another order than the requests were sent. Output reads repeat every
 * OutputPeriodMs and command status reads every ConfirmPeriodMs, both on the fixture's clock. A
 * test therefore advances the clock to cause a request, answers it, and then reads the console's
 * state.
 */
#include "SignedInFixture.h"
#include "ServerConsole.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Fixed, so that the expected time text does not depend on the language settings of the machine.
const QLocale Gb(QLocale::English, QLocale::UnitedKingdom);

// One read reply that covers the offsets from start to end, with oldest as the first offset still
// retained. The text need not be as long as the range: four characters often stand for 100 to 250,
// as joining depends on the offsets alone. A null stream gives a null string, for a reply without
// a stream.
QByteArray snapshot(const char *stream, int start, int end, const QString &output, int oldest = 0, bool canSend = true)
{
    return Reply::ConsoleRead{QString::fromLatin1(stream), start, end, output, oldest, true, canSend}
        .toJson();
}

struct Fixture : SignedInFixture
{
    // With output allowed, the first read is already pending when the constructor returns.
    explicit Fixture(bool outputAllowed = true, bool isOperator = true)
        : console(context, QStringLiteral("lobby-1"), outputAllowed, isOperator)
    {
    }

    // Live reads and reads of earlier output share this path. When both are open, the tests hold
    // on to the first call and fetch the second with newest().
    ScriptedCall *read() { return transport.pending(QStringLiteral("/console")); }
    ScriptedCall *command() { return transport.pending(QStringLiteral("/console/commands")); }
    // Tied to the id cmd-1, so the reply to a send has to carry that id for this to find the
    // status read.
    ScriptedCall *status() { return transport.pending(QStringLiteral("/console/commands/cmd-1")); }
    QString shown() const { return console.display().displayText(); }
    static QUrlQuery query(ScriptedCall *call) { return QUrlQuery(call->request.url); }

    // Runs one tick of the output loop and answers its read.
    void poll(const QByteArray &reply)
    {
        // The clock goes first, since the read answered below is sent only when the period is
        // over.
        clock.advance(ServerConsole::OutputPeriodMs);
        read()->reply(200, reply);
    }

    ServerConsole console;
};

} // namespace

class ServerConsoleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outputJoinsByCursor()
    {
        Fixture f;
        QCOMPARE(f.console.badgeText(), QStringLiteral("Connecting"));
        QVERIFY(!f.read()->request.url.hasQuery()); // the first read has no cursor
        f.read()->reply(200, snapshot("s1", 100, 250, "one\n"));
        QCOMPARE(f.console.badgeText(), QStringLiteral("Live"));
        // The text starts at 100 and the server retains output from 0, so there is more to load
        // and nothing has been lost.
        QVERIFY(f.console.canLoadEarlier());
        QVERIFY(!f.console.showsRetentionNote());

        f.clock.advance(ServerConsole::OutputPeriodMs);
        // The cursor is the end of the last reply, 250, together with its stream.
        QCOMPARE(f.query(f.read()).toString(), QStringLiteral("stream=s1&after=250"));
        // This reply starts at 250, where the held text ends, so it is appended and the range
        // grows to 100 to 260.
        f.read()->reply(200, snapshot("s1", 250, 260, "two\n"));
        QCOMPARE(f.shown(), QStringLiteral("one\ntwo\n"));
        QCOMPARE(f.console.snapshot()->start, 100);
        QCOMPARE(f.console.snapshot()->end, 260);

        // The held range ends at 260 and this one starts at 300, so the two cannot be joined.
        f.poll(snapshot("s1", 300, 310, "gap\n")); // another offset replaces everything
        QCOMPARE(f.shown(), QStringLiteral("gap\n"));
        // Here the offset 310 does fit; the stream name alone makes the console start over.
        f.poll(snapshot("s2", 310, 320, "restarted\n")); // so does another stream
        QCOMPARE(f.shown(), QStringLiteral("restarted\n"));
    }

    void replyWithoutStreamShowsThePreview()
    {
        Fixture f;
        f.console.setPreview(QStringLiteral("last report"));
        QVERIFY(f.console.showsPreviewNote());
        // Such a reply gives no cursor: the preview stays on display and the next read again goes
        // out without a query.
        f.read()->reply(200, snapshot(nullptr, 0, 0, ""));
        QCOMPARE(f.shown(), QStringLiteral("last report"));
        QVERIFY(f.console.showsPreviewNote());
        f.clock.advance(ServerConsole::OutputPeriodMs);
        QVERIFY(!f.read()->request.url.hasQuery());
    }

    void previewFromLogsOrEventsNewestFirst()
    {
        // With no log lines the text is made from the events, and the one at 10:05 comes before
        // the one at 10:00 although it is listed after it.
        const QJsonObject events = QJsonDocument::fromJson(R"({"logs":[],"events":[
            {"time":"2026-03-14T10:00:00Z","playerName":"A","kind":"join"},
            {"time":"2026-03-14T10:05:00Z","playerName":"B","kind":"leave"}]})").object();
        QCOMPARE(ServerConsole::previewText(*GameServerRecord::read(events), Gb), QStringLiteral("10:05:00 B left\n10:00:00 A joined"));
        // Log lines take precedence over events and keep their own order.
        const QJsonObject logs = QJsonDocument::fromJson(R"({"logs":["a","b"],"events":[{"playerName":"A"}]})").object();
        QCOMPARE(ServerConsole::previewText(*GameServerRecord::read(logs), Gb), QStringLiteral("a\nb"));
    }

    // In each case the console holds stream s1 from 100 to 250. A reply is joined only if it has
    // that stream, ends exactly at 100 and is not empty.
    void earlierOutput_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("joins") << snapshot("s1", 40, 100, "zero\n", 40) << "zero\none\n";
        QTest::newRow("other stream dropped") << snapshot("s9", 40, 100, "zero\n") << "one\n";
        // Ends at 90, which would leave offsets 90 to 100 missing between the two texts.
        QTest::newRow("other offset dropped") << snapshot("s1", 40, 90, "zero\n") << "one\n";
        QTest::newRow("empty dropped") << snapshot("s1", 100, 100, "") << "one\n";
    }
    void earlierOutput()
    {
        QFETCH(QByteArray, reply);
        Fixture f;
        f.read()->reply(200, snapshot("s1", 100, 250, "one\n"));
        // Created after the first reply, so it counts only what the earlier output changes.
        QSignalSpy display(&f.console, &ServerConsole::displayChanged);
        f.console.loadEarlier();
        // One such read at a time: the offer is withdrawn while this one is open.
        QVERIFY(!f.console.canLoadEarlier());
        ScriptedCall *earlier = f.read();
        QCOMPARE(f.query(earlier).toString(), QStringLiteral("stream=s1&before=100"));
        earlier->reply(200, reply);
        QTEST(f.shown(), "shown");
        QVERIFY(!f.console.isLoadingEarlier());
        const bool joined = display.count() == 1;
        // Joined output turns following off, so that the reader is not taken back to the end. A
        // dropped reply leaves it on.
        QCOMPARE(f.console.followsOutput(), !joined);
        if (joined) {
            QCOMPARE(f.console.snapshot()->start, 40);
            QVERIFY(!f.console.showsRetentionNote()); // the live snapshot's oldest decides
            // The held text now starts at 40 and the live reply gave 0 as the oldest offset, so
            // more can be loaded. Taking over the 40 from the earlier reply would end the loading
            // here.
            QVERIFY(f.console.canLoadEarlier());
        }
    }

    // The two reads touch opposite ends of the held text. The live reply moves the end from 250 to
    // 260 but leaves the start at 100, so the earlier reply still fits when it arrives second.
    void earlierOutputAfterTheLiveReplyMovedOn()
    {
        Fixture f;
        f.read()->reply(200, snapshot("s1", 100, 250, "one\n", 40));
        // Retained output begins at 40, so whatever came before it is gone and the note says so.
        QVERIFY(f.console.showsRetentionNote());
        f.console.loadEarlier();
        ScriptedCall *earlier = f.read();
        f.clock.advance(ServerConsole::OutputPeriodMs);
        f.transport.newest(QStringLiteral("/console"))->reply(200, snapshot("s1", 250, 260, "two\n", 40)); // first
        earlier->reply(200, snapshot("s1", 40, 100, "zero\n", 40));
        QCOMPARE(f.shown(), QStringLiteral("zero\none\ntwo\n"));
        QVERIFY(!f.console.canLoadEarlier()); // start has reached oldest
    }

    // Past the panel's limit the oldest lines go, and the output before them counts as no longer retained.
    void droppedOutputCountsAsNotRetained()
    {
        // This many line breaks fill the store exactly; the empty line after the last break is
        // counted on top, which gives the extra one in the line count below.
        const QString full(ConsoleLineStore::DefaultMaxLines, u'\n');
        Fixture f;
        f.read()->reply(200, snapshot("s1", 100, 250, full));
        QVERIFY(f.console.canLoadEarlier());
        // Sent before any line is dropped, so that its reply arrives when the held text no longer
        // begins at 100.
        f.console.loadEarlier();
        ScriptedCall *earlier = f.read();

        QSignalSpy display(&f.console, &ServerConsole::displayChanged);
        f.clock.advance(ServerConsole::OutputPeriodMs);
        // Brings two more line breaks than fit, so the two oldest lines have to go.
        f.transport.newest(QStringLiteral("/console"))->reply(200, snapshot("s1", 250, 260, "one\ntwo\n"));
        QCOMPARE(display.count(), 1);
        QCOMPARE(display.at(0).at(1).toInt(), 2); // the two oldest lines dropped
        QCOMPARE(f.console.display().lineCount(), ConsoleLineStore::DefaultMaxLines + 1);
        QVERIFY(f.console.showsRetentionNote());

        // The read sent before the drop joins the snapshot's start, which is no longer what is held.
        earlier->reply(200, snapshot("s1", 40, 100, "zero\n"));
        QCOMPARE(display.count(), 1);
        // Still an empty line from the first reply; had the late reply been joined, this would
        // read "zero".
        QCOMPARE(f.console.display().rawLine(0), QString());
        QVERIFY(!f.console.canLoadEarlier());
        // The method checks for itself whether loading is possible, so calling it now starts
        // nothing.
        f.console.loadEarlier();
        QVERIFY(!f.console.isLoadingEarlier());

        // Starts at 10 with 0 as the oldest offset, so earlier output is on offer again once the
        // mark left by the drop is cleared.
        f.poll(snapshot("s2", 10, 14, "new\n")); // a new stream starts afresh
        QVERIFY(!f.console.showsRetentionNote());
        QVERIFY(f.console.canLoadEarlier());
    }

    void failuresKeepTheOutput()
    {
        Fixture f;
        f.read()->reply(200, snapshot("s1", 0, 4, "one\n"));
        f.clock.advance(ServerConsole::OutputPeriodMs);
        // A failed read changes the badge, the error and the input, but neither the text nor the
        // cursor. The next reply, from 4 to 8, therefore still joins.
        f.read()->reply(503, R"({"error":"Bridge offline"})");
        QCOMPARE(f.console.errorText(), QStringLiteral("Bridge offline"));
        QCOMPARE(f.console.badgeText(), QStringLiteral("Disconnected"));
        QVERIFY(!f.console.isCommandInputEnabled());
        QCOMPARE(f.shown(), QStringLiteral("one\n"));
        f.poll(snapshot("s1", 4, 8, "two\n"));
        QVERIFY(f.console.errorText().isEmpty());
    }

    void noRequestWithoutLogAccess()
    {
        Fixture f(false);
        // Many periods pass, which shows that no timer sends a read while access is missing.
        f.clock.advance(60000);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/console")), 0);
        f.console.setOutputAllowed(true);
        // The read goes out as soon as access is granted, without waiting for the clock.
        QVERIFY(f.read());
    }

    void commandForm()
    {
        Fixture f;
        // Output arrives, but the last argument says that commands cannot be sent yet, so the form
        // stays disabled and the hint gives the reason.
        f.read()->reply(200, snapshot("s1", 0, 4, "one\n", 0, false));
        QVERIFY(!f.console.isCommandInputEnabled());
        QCOMPARE(f.console.hintText(), QStringLiteral("Live output is connected. Waiting for the Minecraft command bridge."));
        f.poll(snapshot("s1", 4, 4, "", 0, false));
        // This alone does not end the waiting hint; that takes a reply which reports that commands
        // can be sent.
        f.console.setFullConsole(true);
        QCOMPARE(f.console.hintText(), QStringLiteral("Live output is connected. Waiting for the Minecraft command bridge."));
        f.poll(snapshot("s1", 4, 4, "", 0, true));
        QCOMPARE(f.console.hintText(), QStringLiteral("Enter a Minecraft command. Example: say Test"));

        f.console.setCommandText(QStringLiteral("   "));
        QVERIFY(!f.console.canSendCommand());
        // Sending checks the text again itself, so blanks cause no request even if the caller
        // ignores canSendCommand().
        f.console.sendCommand();
        QVERIFY(!f.command());
        // One character over the limit: the text is cut to 250 rather than refused, and can then
        // be sent.
        f.console.setCommandText(QString(251, QLatin1Char('x')));
        QCOMPARE(f.console.commandText().size(), 250);
        QVERIFY(f.console.canSendCommand());
    }

    void commandConfirmation_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("sent") << QByteArray(R"({"status":"sent"})") << "Minecraft executed the command.";
        QTest::newRow("failed") << QByteArray(R"({"status":"failed"})")
                                << "Minecraft rejected the command. See the console output.";
        QTest::newRow("other") << QByteArray(R"({"status":"lost"})") << "Minecraft did not confirm the command.";
        // An empty status makes the test answer with a 500. Its body has no error text, so the
        // general message is expected.
        QTest::newRow("request failure") << QByteArray() << "Server request failed";
    }
    void commandConfirmation()
    {
        QFETCH(QByteArray, status);
        Fixture f;
        f.read()->reply(200, snapshot("s1", 0, 4, "one\n"));
        // The spaces at both ends must reach the server as typed.
        f.console.setCommandText(QStringLiteral(" say hi "));
        f.console.sendCommand();
        QVERIFY(f.console.isSending());
        ScriptedCall *send = f.command();
        QCOMPARE(QJsonDocument::fromJson(send->request.body).object().value("command").toString(), QStringLiteral(" say hi "));
        // The id in this reply starts the confirmation: the first status read is pending at once,
        // before the clock moves, and the input is cleared.
        send->reply(200, R"({"id":"cmd-1"})");
        QCOMPARE(f.console.commandStatus(), QStringLiteral("Waiting for Minecraft…"));
        QVERIFY(f.console.commandText().isEmpty());
        f.status()->reply(200, R"({"status":"pending"})");
        for (int i = 0; i < 5; ++i) { // pending for as long as it takes, blocking the next command
            f.clock.advance(ServerConsole::ConfirmPeriodMs);
            f.status()->reply(200, R"({"status":"pending"})");
        }
        // New text may be typed while the first command is open, but cannot be sent until there is
        // an outcome.
        f.console.setCommandText(QStringLiteral("say again"));
        QVERIFY(!f.console.canSendCommand());
        QCOMPARE(f.console.commandStatus(), QStringLiteral("Waiting for Minecraft…"));
        f.clock.advance(ServerConsole::ConfirmPeriodMs);
        if (status.isEmpty())
            f.status()->reply(500, "{}");
        else
            f.status()->reply(200, status);
        QTEST(f.console.commandStatus(), "text");
        // Every outcome, good or bad, ends the wait, so the text typed meanwhile can now be sent.
        QVERIFY(f.console.pendingCommand().isEmpty());
        QVERIFY(f.console.canSendCommand());
        // Three more periods pass to show that no status read follows an outcome.
        f.clock.advance(ServerConsole::ConfirmPeriodMs * 3);
        QVERIFY(!f.status());
    }

    void sendFailureKeepsTheText()
    {
        Fixture f;
        f.read()->reply(200, snapshot("s1", 0, 4, "one\n"));
        f.console.setCommandText(QStringLiteral("say hi"));
        f.console.sendCommand();
        // The send is left unanswered until its time runs out. The text stays, so the user can
        // send it again without typing.
        f.clock.advance(ServerConsole::CommandTimeoutMs);
        QCOMPARE(f.console.commandStatus(), QStringLiteral("The API server did not answer in time."));
        QCOMPARE(f.console.commandText(), QStringLiteral("say hi"));
        QVERIFY(!f.console.isSending());
    }

    void commandsSentAreRecalled()
    {
        Fixture f;
        f.read()->reply(200, snapshot("s1", 0, 4, "one\n"));
        f.console.setCommandText(QStringLiteral("say one"));
        f.console.sendCommand();
        f.command()->reply(200, R"({"id":"cmd-1"})");
        // Refused while the first is pending: not sent, so not recalled.
        f.console.setCommandText(QStringLiteral("say refused"));
        f.console.sendCommand();
        f.status()->reply(200, R"({"status":"sent"})");

        // An unfinished draft. Recall has to set it aside and give it back when the user returns
        // past the newest command.
        f.console.setCommandText(QStringLiteral("say tw"));
        f.console.recallOlder();
        QCOMPARE(f.console.commandText(), QStringLiteral("say one"));
        // There is just one command in the history, so a second step back stays on it.
        f.console.recallOlder();
        QCOMPARE(f.console.commandText(), QStringLiteral("say one"));
        f.console.recallNewer();
        QCOMPARE(f.console.commandText(), QStringLiteral("say tw"));
        QCOMPARE(f.console.history().commands(), QStringList{QStringLiteral("say one")});
    }

    void nonOperatorSendsNothing()
    {
        Fixture f(true, false);
        f.read()->reply(200, snapshot("s1", 0, 4, "one\n"));
        // The text is valid and the reply allows commands, so the missing operator role is the one
        // thing that holds the send back.
        f.console.setCommandText(QStringLiteral("say hi"));
        f.console.sendCommand();
        QVERIFY(!f.command());
    }
};

// Runs without a GUI application, as no widget is created here.
QTEST_GUILESS_MAIN(ServerConsoleTest)
#include "tst_ServerConsole.moc"
