#pragma once

#include "SimulatedServer.h"

class QRandomGenerator;

namespace devserver {

// Writes to each server's console what a Minecraft server would print as the simulation
// moves it along, opening a new stream whenever a process starts.
class ConsoleNarrator
{
public:
    static constexpr qint64 MeanChatterMs = 3000;
    static constexpr int BusyLinesPerSecond = 200;

    // runToken tells this run's stream ids from an earlier run's; the busy server, if
    // any, writes BusyLinesPerSecond while it runs.
    ConsoleNarrator(QRandomGenerator &random, const QString &runToken, const QString &busyServer);

    // A process found alive when the simulation begins, with what it printed so far.
    void resumed(SimulatedServer &server, const QDateTime &now);
    void entered(SimulatedServer &server, Lifecycle lifecycle, const QDateTime &now);
    void joined(SimulatedServer &server, const PlayerIdentity &player, const QDateTime &now);
    void left(SimulatedServer &server, const PlayerIdentity &player, bool serverClosed, const QDateTime &now);
    void banned(SimulatedServer &server, const PlayerIdentity &player, const QString &reason, const QDateTime &now);
    // speakers: who on the server may chat now.
    void step(SimulatedServer &server, const QList<PlayerIdentity> &speakers, qint64 stepMs, const QDateTime &now);

private:
    void open(SimulatedServer &server, const QDateTime &now);

    QRandomGenerator &m_random;
    QString m_runToken;
    QString m_busyServer;
    qint64 m_streams = 0;
};

} // namespace devserver
