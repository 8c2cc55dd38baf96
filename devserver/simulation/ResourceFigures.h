#pragma once

#include "GameServerConfig.h"

class QRandomGenerator;

namespace devserver {

// The figures a server's agent reports, drifting plausibly with its phase and its players.
// Process figures exist only while the process does.
class ResourceFigures
{
public:
    explicit ResourceFigures(const GameServerConfig &config);

    // A new process, or one already running when the simulation begins, up for a while.
    void start();
    void resume(QRandomGenerator &random);
    void stop();
    // Drifts the figures of a live process; lifecycle is its present phase.
    void step(Lifecycle lifecycle, qsizetype players, qint64 ms, QRandomGenerator &random);

    std::optional<double> cpuPercent() const;      // one decimal
    std::optional<qint64> ramBytes() const;
    std::optional<int> heapUsedMb() const;
    qint64 downloadBps() const { return qint64(m_downloadBps); }
    qint64 uploadBps() const { return qint64(m_uploadBps); }
    std::optional<qint64> uptimeSeconds() const;
    std::optional<qint64> diskBytes() const;

private:
    GameServerConfig m_config;
    bool m_alive = false;
    qint64 m_uptimeMs = 0;
    double m_cpuPercent = 0;
    double m_ramBytes = 0;
    double m_heapMb = 0;
    double m_downloadBps = 0;
    double m_uploadBps = 0;
    double m_diskBytes = 0;
};

} // namespace devserver
