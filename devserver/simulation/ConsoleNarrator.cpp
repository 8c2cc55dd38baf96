/*
 * Chooses which console lines a simulated server prints for each event and writes them to that
 * server's console. open starts a stream with the boot text; entered follows the lifecycle and
 * closes the stream when the process has stopped or failed; step adds start-up progress and
 * chatter in between. ConsoleScript supplies the wording, and the shared random generator decides
 * timing and variety.
 */
#include "ConsoleNarrator.h"

#include "ConsoleScript.h"

#include <QRandomGenerator>

namespace devserver {

ConsoleNarrator::ConsoleNarrator(QRandomGenerator &random, const QString &runToken, const QString &busyServer)
    : m_random(random)
    , m_runToken(runToken)
    , m_busyServer(busyServer)
{
}

void ConsoleNarrator::open(SimulatedServer &server, const QDateTime &now)
{
    // The counter is shared by all servers and never reset, so a restarted server gets a new id
    // and readers can tell the new stream from the old. The stream must be open before the boot
    // lines are written.
    server.console().open(QStringLiteral("%1-%2-%3").arg(server.id(), m_runToken).arg(++m_streams));
    server.console().write(ConsoleScript::boot(server.config(), now));
}

// Rebuilds the output up to the present state. A server still starting gets only the boot text
// here, as step supplies its progress.
void ConsoleNarrator::resumed(SimulatedServer &server, const QDateTime &now)
{
    open(server, now);
    if (server.lifecycle() == Lifecycle::Running)
        server.console().write({ConsoleScript::done(PowerCycle::StartingMs, now)});
    else if (server.lifecycle() == Lifecycle::Stopping)
        server.console().write(ConsoleScript::stop(now));
}

void ConsoleNarrator::entered(SimulatedServer &server, Lifecycle lifecycle, const QDateTime &now)
{
    ServerConsole &console = server.console();
    switch (lifecycle) {
    case Lifecycle::Starting:
        open(server, now);
        break;
    case Lifecycle::Running:
        // Takes 0 to 599 ms off the nominal duration, so start-up times vary a little.
        console.write({ConsoleScript::done(PowerCycle::StartingMs - m_random.bounded(600), now)});
        break;
    case Lifecycle::Stopping:
        console.write(ConsoleScript::stop(now));
        break;
    case Lifecycle::Failed:
        // Needs the failure already recorded in the power cycle, and must write before the close
        // that follows.
        console.write(ConsoleScript::crash(server.power().record().failure, now));
        console.close();
        break;
    case Lifecycle::Stopped:
        console.close();
        break;
    case Lifecycle::Creating:
        break;
    }
}

void ConsoleNarrator::joined(SimulatedServer &server, const PlayerIdentity &player, const QDateTime &now)
{
    server.console().write(ConsoleScript::joined(player, now, m_random));
}

void ConsoleNarrator::left(SimulatedServer &server, const PlayerIdentity &player, bool serverClosed,
                           const QDateTime &now)
{
    server.console().write(ConsoleScript::left(player, serverClosed, now));
}

void ConsoleNarrator::banned(SimulatedServer &server, const PlayerIdentity &player, const QString &reason,
                             const QDateTime &now)
{
    server.console().write(ConsoleScript::banned(player, reason, now));
}

void ConsoleNarrator::step(SimulatedServer &server, const QList<PlayerIdentity> &speakers, qint64 stepMs,
                           const QDateTime &now)
{
    if (!server.console().stream())
        return;
    if (server.lifecycle() == Lifecycle::Starting) {
        const qint64 remaining = server.power().remainingMs();
        // Progress appears only when a step lands on a whole second. If start-up took 20000 ms and
        // 5000 remained, this would print 100 - 25 = 75.
        if (remaining % 1000 == 0)
            server.console().write({ConsoleScript::spawnProgress(int(100 - remaining * 100 / PowerCycle::StartingMs), now)});
        return;
    }
    if (server.lifecycle() != Lifecycle::Running)
        return;
    const bool busy = server.id() == m_busyServer;
    QStringList lines;
    if (busy) {
        // The target scales with the step: 250 ms asks for 50 lines. Chatter is added in batches,
        // so the last one may overshoot it.
        while (lines.size() < BusyLinesPerSecond * stepMs / 1000)
            lines.append(ConsoleScript::chatter(speakers, now, m_random));
    } else if (m_random.generateDouble() * double(MeanChatterMs) < double(stepMs)) {
        // Reached with a chance of stepMs / MeanChatterMs, a third for a step of 1000 ms, which
        // averages one batch every three seconds whatever the step length, up to that mean.
        lines = ConsoleScript::chatter(speakers, now, m_random);
    }
    server.console().write(lines);
}

} // namespace devserver
