/*
 * Turns the command line into ServerOptions, then builds a DevServer from them and runs the Qt
 * event loop until a shutdown signal asks it to quit. Bad option values end the program with exit
 * code 2 before a server exists, and a failed start ends it with 1. What the user should read, the
 * generated password and the listening address, goes to stdout through printLine, while errors and
 * the shutdown notice go through logLine. After a normal run the exit code is the one app.exec()
 * returns.
 */
#include "app/DevServer.h"
#include "app/ShutdownSignals.h"
#include "common/ServerLog.h"
#include "simulation/ConsoleNarrator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <optional>

using namespace devserver;

namespace {

// Flushes after each line because stdout is buffered when it goes to a pipe or file; without it a
// script waiting for the listening line could wait until exit.
void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Logs the error itself and returns nothing, so the caller only has to stop. Text, an empty value
// and numbers too large for int fail the conversion, and 0 or less fails the range test:
// --max-connections 0 is refused with a message naming that option.
std::optional<int> positiveNumber(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (ok && value >= 1)
        return value;
    logLine(QStringLiteral("keldrown-devserver: --%1 wants a positive number").arg(option.names().constFirst()));
    return std::nullopt;
}

std::optional<ServerOptions> parseOptions(const QCoreApplication &app)
{
    // Fresh options supply the defaults shown in the help. The parser hands the same defaults back
    // for absent options, so they pass through the same checks as typed values.
    ServerOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KELDROWN development API server"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                  QStringLiteral("N"), QString::number(options.port));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data folder, created if missing."),
                                  QStringLiteral("DIR"), options.dataDir);
    const QCommandLineOption iterations(QStringLiteral("hash-iterations"),
                                        QStringLiteral("PBKDF2 iterations for new password hashes."),
                                        QStringLiteral("N"), QString::number(options.hashIterations));
    const QCommandLineOption demoPassword(QStringLiteral("demo-password"),
                                          QStringLiteral("Password of the demo accounts when seeding a new database "
                                                         "(default: $KELDROWN_DEMO_PASSWORD, else a generated one)."),
                                          QStringLiteral("PASSWORD"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the game-server simulation (default %1): the same seed "
                                                 "plays the same.").arg(options.seed),
                                  QStringLiteral("N"), QString::number(options.seed));
    const QCommandLineOption speed(QStringLiteral("sim-speed"),
                                   QStringLiteral("How many times faster than real time the game-server "
                                                  "simulation runs (default 1), e.g. 20."),
                                   QStringLiteral("F"), QString::number(options.simulationSpeed));
    const QCommandLineOption noCrashes(QStringLiteral("no-crashes"),
                                       QStringLiteral("Running game servers never crash by themselves."));
    const QCommandLineOption busyServer(QStringLiteral("busy-server"),
                                        QStringLiteral("This game server's console writes %1 lines a second while it "
                                                       "runs, for demos and benchmarks.")
                                            .arg(ConsoleNarrator::BusyLinesPerSecond),
                                        QStringLiteral("ID"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout-ms"),
                                         QStringLiteral("Closes a connection that sends nothing for this long."),
                                         QStringLiteral("MS"), QString::number(options.transport.idleTimeoutMs));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                            QStringLiteral("Open connections at most (kept below the file limit)."),
                                            QStringLiteral("N"), QString::number(options.transport.maxConnections));
    parser.addOptions({port, data, iterations, demoPassword, seed, speed, noCrashes, busyServer, idleTimeout,
                       maxConnections});
    // Ends the process by itself for --help or an unknown option, so the code below deals only
    // with bad values.
    parser.process(app);

    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    // The range is tested before narrowing to 16 bits: 65536 would otherwise wrap to 0, which
    // means picking a free port.
    if (!ok || portNumber > 65535) {
        logLine(QStringLiteral("keldrown-devserver: --port wants a number from 0 to 65535"));
        return std::nullopt;
    }
    options.port = quint16(portNumber);
    // All three are read before any is tested, so one run reports each bad value among them
    // instead of stopping at the first.
    const std::optional<int> hashIterations = positiveNumber(parser, iterations);
    const std::optional<int> idleTimeoutMs = positiveNumber(parser, idleTimeout);
    const std::optional<int> connections = positiveNumber(parser, maxConnections);
    if (!hashIterations || !idleTimeoutMs || !connections)
        return std::nullopt;
    options.hashIterations = *hashIterations;
    options.transport.idleTimeoutMs = *idleTimeoutMs;
    options.transport.maxConnections = *connections;
    options.seed = parser.value(seed).toUInt(&ok);
    if (!ok) {
        logLine(QStringLiteral("keldrown-devserver: --seed wants a number from 0 to 4294967295"));
        return std::nullopt;
    }
    options.simulationSpeed = parser.value(speed).toDouble(&ok);
    // Written as a negated comparison so that NaN, which the conversion accepts as text, is
    // refused too: every comparison with it is false. Infinity fails the upper limit.
    if (!ok || !(options.simulationSpeed > 0) || options.simulationSpeed > 1000) {
        logLine(QStringLiteral("keldrown-devserver: --sim-speed wants a number above 0, at most 1000"));
        return std::nullopt;
    }
    options.crashes = !parser.isSet(noCrashes);
    options.busyServer = parser.value(busyServer);
    options.dataDir = parser.value(data);
    // Asks whether the option was given, not whether it has text, so even an empty --demo-password
    // takes precedence over the environment variable.
    options.demoPassword = parser.isSet(demoPassword)
        ? parser.value(demoPassword)
        : QProcessEnvironment::systemEnvironment().value(QStringLiteral("KELDROWN_DEMO_PASSWORD"));
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes first because the parser reads its arguments from it and the event loop needs it.
    // Locals are destroyed in reverse order, so the server goes before the signal handling and the
    // application.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("keldrown-devserver"));

    const std::optional<ServerOptions> options = parseOptions(app);
    if (!options)
        return 2;

    ShutdownSignals shutdownSignals;
    QObject::connect(&shutdownSignals, &ShutdownSignals::shutdownRequested, &app, [](int signalNumber) {
        logLine(QStringLiteral("signal %1 received, shutting down").arg(signalNumber));
        // Only makes app.exec() return; the server is torn down afterwards, when main leaves its
        // scope.
        QCoreApplication::quit();
    });

    DevServer server(*options);
    // The result is kept and tested only after the password is printed, so a password generated
    // during a start that then fails is still shown.
    const bool started = server.start();
    // Only its hash is kept: printed now or never.
    if (!server.generatedDemoPassword().isEmpty())
        printLine(QStringLiteral("demo password for admin, moderator and player: %1").arg(server.generatedDemoPassword()));
    if (!started) {
        logLine(QStringLiteral("keldrown-devserver: %1").arg(server.errorString()));
        return 1;
    }
    // Asks the server for the port rather than the options, since with --port 0 the real number is
    // known only once it listens.
    printLine(QStringLiteral("keldrown-devserver listening on http://%1:%2")
                  .arg(options->address.toString(), QString::number(server.port())));
    return app.exec();
}
