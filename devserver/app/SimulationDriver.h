#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace devserver {

class HostAgent;
class NetworkSimulation;

// Moves the simulation (the game servers and the host agent) along with real time, scaled by the speed, from the event loop.
class SimulationDriver : public QObject
{
public:
    static constexpr int IntervalMs = 250;

    SimulationDriver(NetworkSimulation &network, HostAgent &host, double speed, QObject *parent = nullptr);

    // Another simulated part moved along with the network, by the same simulated time.
    void follow(std::function<void(qint64 elapsedMs)> tick);

private:
    void advance();

    NetworkSimulation &m_network;
    HostAgent &m_host;
    double m_speed;
    QList<std::function<void(qint64)>> m_followers;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    double m_carryMs = 0;     // the fraction of a millisecond left over by the scaling
};

} // namespace devserver
