#pragma once

#include <QDateTime>

namespace devserver {

struct SimulationSettings
{
    static constexpr quint32 DefaultSeed = 20240501;

    // Simulated time starts here and only moves with tick(): the same origin, seed and
    // ticks give the same network.
    QDateTime origin;
    quint32 seed = DefaultSeed;
    bool crashes = true;        // running servers crash now and then
    int capacity = 5;           // agent servers running or starting at once
    // However full the network, room is made for one waiting start this often: work
    // elsewhere on the nodes ends, so the queue never stands still.
    qint64 roomEveryMs = 30000;
    QString busyServer;         // this one's console writes many lines a second
    qsizetype consoleRetentionBytes = 256 * 1024;   // per stream
};

} // namespace devserver
