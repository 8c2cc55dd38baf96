/*
 * Drives a NetworkSimulation through its public calls and reads back what the simulated servers'
 * consoles hold. The tests build a network from the fixture's agents, players and settings, send
 * power requests, crashes or commands, and then call tick() with milliseconds to let them take
 * effect. Output is read from the server's ConsoleStream, which exists while a process does, or
 * from recentLines(), which outlives it. Several checks stop 100 ms short of a deadline and then
 * tick the rest, so the order of requests and ticks matters.
 */
#include "NetworkFixture.h"
#include "simulation/ConsoleRead.h"

#include <QRegularExpression>
#include <QTest>

using namespace devserver;
using namespace NetworkFixture;

// The simulated servers' consoles: one stream per process, Minecraft-style lines, the busy
// server's retention, and console commands from pending to sent or failed.
class tst_Console : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePerProcess();
    void linesLookLikeMinecraft();
    void busyServerDropsItsOldestOutput();
    void commands_data();
    void commands();
    void commandsNeedTheProcessTheyWereSentTo();

private:
    // Asks for far more lines than a stream can hold, so the result is whatever retention has
    // kept. The stream pointer is dereferenced unchecked: call this while the server has a
    // process, since stream() is null for a stopped one.
    static QString allOutput(const SimulatedServer &server)
    {
        return QString::fromUtf8(server.console().stream()->tail(INT_MAX).output);
    }
};

namespace {

// Capture 1 is the time and capture 2 the level; linesLookLikeMinecraft() uses both. The thread
// name may hold neither a slash nor a closing bracket, and the message needs at least one
// character.
const QRegularExpression FormedLine(QStringLiteral("^\\[(\\d\\d:\\d\\d:\\d\\d)\\] \\[[^/\\]]+/(INFO|WARN|ERROR)\\]: .+$"));

// Starts from the fixture's settings, so the busy server's id and the retention are the two values
// that differ from the other tests.
SimulationSettings busy(const QString &id, qsizetype retention)
{
    SimulationSettings chosen = settings();
    chosen.busyServer = id;
    chosen.consoleRetentionBytes = retention;
    return chosen;
}

} // namespace

void tst_Console::onePerProcess()
{
    NetworkSimulation network({agent(QStringLiteral("s"), Lifecycle::Stopped)}, players(10), settings());
    const SimulatedServer &server = *network.find(QStringLiteral("s"));
    QCOMPARE(server.console().stream(), nullptr);

    // Two runs of the same server, to compare the stream ids of two processes.
    QStringList ids;
    for (int run = 0; run < 2; ++run) {
        QCOMPARE(network.request(QStringLiteral("s"), PowerAction::Start), std::nullopt);
        // A request is accepted at once but takes effect after DeliveryMs. Ticking exactly that
        // long lands on the start, when the stream exists and begins with the loader's line.
        network.tick(PowerCycle::DeliveryMs);
        QCOMPARE(server.lifecycle(), Lifecycle::Starting);
        QVERIFY(server.console().stream());
        ids.append(server.console().stream()->id());
        QVERIFY(allOutput(server).startsWith(QLatin1String("Loading libraries, please wait...\n")));

        // A minute beyond StartingMs leaves room for the "Done (" line and some normal running
        // before the stop.
        network.tick(PowerCycle::StartingMs + 60000);
        QVERIFY(allOutput(server).contains(QLatin1String("Done (")));
        QCOMPARE(network.request(QStringLiteral("s"), PowerAction::Stop), std::nullopt);
        // The process lives through delivery and the whole stopping phase. Splitting the time 100
        // ms before its end shows that the stream is still there until then and gone right after.
        network.tick(PowerCycle::DeliveryMs + PowerCycle::StoppingMs - 100);
        QVERIFY(server.console().stream());
        network.tick(100);
        QCOMPARE(server.console().stream(), nullptr);
    }
    // Offsets restart with a new process, so the id must change. Otherwise a client could continue
    // from an offset that belongs to the previous run.
    QVERIFY(ids.at(0) != ids.at(1));
    // How it ended stays in view once the stream is gone.
    QVERIFY(server.console().recentLines().constLast().endsWith(QLatin1String("All dimensions are saved")));
    // Recent lines survive the process, so they need a bound of their own.
    QVERIFY(server.console().recentLines().size() <= ServerConsole::RecentLines);
}

void tst_Console::linesLookLikeMinecraft()
{
    // Retention is 4 MiB here. Thirty seconds at 200 lines a second is about 6000 lines, which
    // leaves roughly 700 bytes for each, so the output is still complete back to the loader's
    // line.
    NetworkSimulation network({agent(QStringLiteral("busy"), Lifecycle::Running, 8)}, players(20),
                              busy(QStringLiteral("busy"), 1 << 22));
    network.tick(30000);
    QVERIFY(network.crash(QStringLiteral("busy")));
    // Taken before the restart, so the list ends with what the crashed process left and nothing
    // from the next one is mixed in.
    const QStringList recent = network.find(QStringLiteral("busy"))->console().recentLines();
    QCOMPARE(network.request(QStringLiteral("busy"), PowerAction::Start), std::nullopt);
    network.tick(PowerCycle::DeliveryMs + PowerCycle::StartingMs + 30000);

    const SimulatedServer &server = *network.find(QStringLiteral("busy"));
    const QStringList lines = allOutput(server).split(QLatin1Char('\n'));
    QCOMPARE(lines.constLast(), QString());    // the output ends with a line break
    QSet<QString> seen;
    for (const QString &line : lines.first(lines.size() - 1)) {
        // Lines without the bracketed prefix are accepted in three forms: stack frames, the
        // loader's first line and an exception's "java." heading. Anything else fails and prints
        // the line.
        const QRegularExpressionMatch formed = FormedLine.match(line);
        if (formed.hasMatch())
            seen.insert(formed.captured(2));
        else if (line.startsWith(QLatin1String("\tat ")))
            seen.insert(QStringLiteral("stack"));
        else
            QVERIFY2(line == QLatin1String("Loading libraries, please wait...") || line.startsWith(QLatin1String("java.")),
                     qPrintable(line));
    }
    // Comparing the whole set also proves that the busy server produced every kind; a console with
    // INFO lines alone would pass the loop but fail here.
    QCOMPARE(seen, QSet<QString>({"INFO", "WARN", "ERROR", "stack"}));
    // The time is the simulation's, in UTC.
    QCOMPARE(FormedLine.match(lines.at(lines.size() - 2)).captured(1), network.now().toString(QStringLiteral("HH:mm:ss")));
    // The crash's stack trace must still be readable after the process and its stream are gone.
    QVERIFY(recent.contains(QLatin1String("\tat java.base/java.lang.Thread.run(Thread.java:1583)")));
}

void tst_Console::busyServerDropsItsOldestOutput()
{
    // 65536 bytes. A minute of busy output is at least 60 * 200 * 40 = 480000 bytes, over seven
    // times as much, so dropping is certain to happen.
    constexpr qsizetype Retention = 64 * 1024;
    NetworkSimulation network({agent(QStringLiteral("busy"), Lifecycle::Running, 8),
                               agent(QStringLiteral("calm"), Lifecycle::Running, 8)},
                              players(20), busy(QStringLiteral("busy"), Retention));
    network.tick(60000);
    const ConsoleStream &stream = *network.find(QStringLiteral("busy"))->console().stream();
    // 200 lines a second of at least 40 bytes each.
    QVERIFY(stream.end() > 60 * ConsoleNarrator::BusyLinesPerSecond * 40);
    // oldest() is the offset of the first byte still held and end() the offset after the last one
    // written, so their difference is what the stream holds.
    QVERIFY(stream.oldest() > 0);
    QVERIFY(stream.end() - stream.oldest() <= Retention);
    // The oldest offset must itself be the start of a line, or after() would refuse it and a
    // client could not read from there.
    QVERIFY(stream.after(stream.oldest()));
    // Same settings and same number of players, but not the busy server: it has dropped nothing.
    QCOMPARE(network.find(QStringLiteral("calm"))->console().stream()->oldest(), 0);
}

void tst_Console::commands_data()
{
    // Each row is a command, the status name it ends with and the consecutive lines it writes. The
    // stamp is left out because it depends on the simulated time at delivery.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("output");   // after the time stamp

    const QString info = QStringLiteral("[Server thread/INFO]: ");
    // The two spaces must survive: the text after "say" is passed on as typed, not split into
    // words and joined again.
    QTest::newRow("say") << "say hello  there" << "sent" << QStringList{info + "[Server] hello  there"};
    QTest::newRow("say with a slash") << "/say hi" << "sent" << QStringList{info + "[Server] hi"};
    // Relies on commands() giving server "s" two players.
    QTest::newRow("list") << "list" << "sent"
                          << QStringList{info + "There are 2 of a max of 40 players online: Player0, Player1"};
    QTest::newRow("save-all") << "save-all" << "sent"
                              << QStringList{info + "Saving the game (this may take a moment!)", info + "Saved the game"};
    QTest::newRow("time set") << "time set night" << "sent" << QStringList{info + "Set the time to 13000"};
    QTest::newRow("weather") << "weather thunder" << "sent" << QStringList{info + "Set the weather to rain & thunder"};
    // The name is matched without regard to case, and the answer uses the player's own spelling.
    // The reason is everything after the name.
    QTest::newRow("kick") << "kick player1 be nice" << "sent"
                          << QStringList{info + "Kicked Player1: be nice", info + "Player1 lost connection: Disconnected",
                                         info + "Player1 left the game"};
    // A failed command still writes its explanation to the console.
    QTest::newRow("kick, nobody") << "kick Nobody" << "failed" << QStringList{info + "No player was found"};
    QTest::newRow("unknown") << "frobnicate now" << "failed"
                             << QStringList{info + "Unknown or incomplete command, see below for error",
                                            info + "frobnicate now<--[HERE]"};
    QTest::newRow("incomplete") << "say" << "failed"
                                << QStringList{info + "Unknown or incomplete command, see below for error",
                                               info + "say<--[HERE]"};
}

void tst_Console::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, status);
    QFETCH(QStringList, output);

    // Server "t" is there to show that a command id is known to the server it was sent to and not
    // to another.
    NetworkSimulation network({agent(QStringLiteral("s"), Lifecycle::Running, 2),
                               agent(QStringLiteral("t"), Lifecycle::Running)},
                              players(2), settings());
    const SimulatedServer &server = *network.find(QStringLiteral("s"));
    const std::optional<QString> id = network.submitCommand(QStringLiteral("s"), command);
    QVERIFY(id);
    QCOMPARE(network.commandStatus(QStringLiteral("t"), *id), std::nullopt);
    QCOMPARE(network.commandStatus(QStringLiteral("s"), QStringLiteral("nothing")), std::nullopt);

    // 100 ms before delivery the command must still be pending, with no early result.
    network.tick(ConsoleCommands::DeliveryMs - 100);
    QCOMPARE(network.commandStatus(QStringLiteral("s"), *id), std::optional(CommandStatus::Pending));
    // Noted just before the delivering step, so after(end) returns what that step wrote and
    // nothing earlier.
    const qint64 end = server.console().stream()->end();
    network.tick(100);
    QCOMPARE(commandStatusName(*network.commandStatus(QStringLiteral("s"), *id)), status);

    // The step may add chatter of its own around the command's lines.
    const QString written = QString::fromUtf8(server.console().stream()->after(end)->output);
    // The command's lines are written in the step that just ended, so they carry the current
    // simulated time.
    const QString stamp = QLatin1Char('[') + network.now().toString(QStringLiteral("HH:mm:ss")) + QLatin1String("] ");
    // Joining with a line break and the stamp requires the lines to be adjacent and in order. The
    // final line break keeps a longer last line from matching.
    QVERIFY2(written.contains(stamp + output.join(QLatin1Char('\n') + stamp) + QLatin1Char('\n')), qPrintable(written));
    // A successful kick must change the roster too, here from two players to one, not just print
    // lines.
    if (command.startsWith(QLatin1String("kick ")) && status == QLatin1String("sent"))
        QCOMPARE(server.roster().size(), 1);
}

void tst_Console::commandsNeedTheProcessTheyWereSentTo()
{
    NetworkSimulation network({agent(QStringLiteral("stopping"), Lifecycle::Running),
                               agent(QStringLiteral("crashing"), Lifecycle::Running),
                               agent(QStringLiteral("starting"), Lifecycle::Starting),
                               agent(QStringLiteral("stopped"), Lifecycle::Stopped)},
                              players(2), settings());
    // A command needs a running server: one that is starting, stopped or unknown gets no id at
    // all, rather than a command that fails later.
    QCOMPARE(network.submitCommand(QStringLiteral("starting"), QStringLiteral("list")), std::nullopt);
    QCOMPARE(network.submitCommand(QStringLiteral("stopped"), QStringLiteral("list")), std::nullopt);
    QCOMPARE(network.submitCommand(QStringLiteral("nothing"), QStringLiteral("list")), std::nullopt);

    // Both are accepted while their servers still run; the stop and the crash must come after
    // this, or there would be no id to follow.
    const std::optional<QString> stopping = network.submitCommand(QStringLiteral("stopping"), QStringLiteral("list"));
    const std::optional<QString> crashing = network.submitCommand(QStringLiteral("crashing"), QStringLiteral("list"));
    QVERIFY(stopping && crashing);
    // The stop is delivered in the same step the command would have been.
    QCOMPARE(network.request(QStringLiteral("stopping"), PowerAction::Stop), std::nullopt);
    QVERIFY(network.crash(QStringLiteral("crashing")));
    network.tick(ConsoleCommands::DeliveryMs);
    QCOMPARE(network.commandStatus(QStringLiteral("stopping"), *stopping), std::optional(CommandStatus::Failed));
    QCOMPARE(network.commandStatus(QStringLiteral("crashing"), *crashing), std::optional(CommandStatus::Failed));
    // The stopping server still has a stream, so the missing reply shows that the command was not
    // carried out.
    QVERIFY(!network.find(QStringLiteral("stopping"))->console().stream()->tail(INT_MAX).output.contains("There are"));
}

QTEST_GUILESS_MAIN(tst_Console)
#include "tst_Console.moc"
