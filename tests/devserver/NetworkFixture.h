/*
 * Supplies fixed inputs: the origin, the default seed and the numbered names are the same in each
 * run, so a test can rely on them.
 */
#pragma once

#include "simulation/NetworkSimulation.h"

// Small networks for the simulation tests: agent servers with memory figures, a pool of
// registered players, and settings without crashes unless a test turns them on.
namespace NetworkFixture {

inline const QDateTime Origin(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
inline constexpr qint64 GiB = 1024LL * 1024 * 1024;

// The id doubles as the name, so tests need to keep ids distinct. Memory is reported against a 4
// GiB limit.
inline devserver::GameServerConfig agent(const QString &id, devserver::Lifecycle lifecycle, int demoPlayers = 0)
{
    devserver::GameServerConfig config;
    config.id = id;
    config.name = id;
    config.kind = QStringLiteral("survival");
    config.host = QStringLiteral("10.0.0.1");
    config.minecraftVersion = QStringLiteral("1.21.1");
    config.fabricVersion = QStringLiteral("0.16.5");
    config.bridgeVersion = QStringLiteral("2.4.0");
    config.maxPlayers = 40;
    config.telemetry = devserver::Telemetry::MemoryLimit;
    config.ramLimitBytes = 4 * GiB;
    config.diskBytes = GiB;
    config.demoPlayers = demoPlayers;
    config.power.lifecycle = lifecycle;
    return config;
}

// Numbers from 0: a count of 2 gives uuid-0 with Player0 and uuid-1 with Player1. A count of 0
// gives an empty list.
inline QList<devserver::PlayerIdentity> players(int count)
{
    QList<devserver::PlayerIdentity> result;
    for (int i = 0; i < count; ++i)
        result.append({QStringLiteral("uuid-%1").arg(i), QStringLiteral("Player%1").arg(i)});
    return result;
}

// Pass another seed to vary the random course of a simulation while its start time stays the same.
inline devserver::SimulationSettings settings(quint32 seed = 7, int capacity = 5)
{
    devserver::SimulationSettings result;
    result.origin = Origin;
    result.seed = seed;
    result.crashes = false;
    result.capacity = capacity;
    return result;
}

} // namespace NetworkFixture
