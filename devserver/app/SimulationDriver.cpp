/*
 * Turns real elapsed time into whole simulated milliseconds on each timer beat and hands the same
 * amount to the host, then the network, then the followers in the order they were added.
 */
#include "SimulationDriver.h"

#include "common/ServerLog.h"
#include "host/HostAgent.h"
#include "simulation/NetworkSimulation.h"
#include "storage/Database.h"

#include <cmath>

namespace devserver {

SimulationDriver::SimulationDriver(NetworkSimulation &network, HostAgent &host, double speed, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_host(host)
    , m_speed(speed)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SimulationDriver::advance);
    m_clock.start();
    m_timer.start();
}

void SimulationDriver::follow(std::function<void(qint64 elapsedMs)> tick)
{
    m_followers.append(std::move(tick));
}

void SimulationDriver::advance()
{
    // Time is measured rather than taken as IntervalMs, so a late beat loses nothing. At speed
    // 0.5, 251 real ms give 125.5: 125 are passed on and 0.5 is carried into the next beat.
    const qint64 nowMs = m_clock.elapsed();
    const double simulatedMs = double(nowMs - m_lastMs) * m_speed + m_carryMs;
    m_lastMs = nowMs;
    const double whole = std::floor(simulatedMs);
    m_carryMs = simulatedMs - whole;
    m_host.tick(qint64(whole));
    try {
        m_network.tick(qint64(whole));
        for (const auto &tick : std::as_const(m_followers))
            tick(qint64(whole));
    } catch (const StorageError &error) {
        // The simulation goes on; only keeping its state failed.
        logLine(QStringLiteral("storage error in the simulation: %1").arg(QString::fromStdString(error.what())));
    }
}

} // namespace devserver
