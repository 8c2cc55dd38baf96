/*
 * Makes up the CPU, memory, heap, network and uptime figures of a process, and a disk figure that
 * outlasts it. start() or resume() sets the opening values, step() moves them on with the phase
 * and the player load, and the getters round them or hide what does not apply. Random numbers come
 * from the caller's generator, so adding or reordering draws changes the later figures of a seeded
 * run.
 */
#include "ResourceFigures.h"

#include <QRandomGenerator>

#include <cmath>

namespace devserver {

namespace {

// Moves value a part of the way to target each second, plus noise of the given spread.
double drift(double value, double target, double rate, double spread, double seconds, QRandomGenerator &random)
{
    // The move is capped at the whole gap: with a rate of 0.5, one second closes half of it and
    // two or more close it all. The noise reaches half of spread to either side.
    return value + (target - value) * std::min(1.0, rate * seconds) + (random.generateDouble() - 0.5) * spread;
}

} // namespace

ResourceFigures::ResourceFigures(const GameServerConfig &config)
    : m_config(config)
    , m_diskBytes(double(config.diskBytes.value_or(0)))
{
}

void ResourceFigures::resume(QRandomGenerator &random)
{
    // Has to come first, since it would reset the values set below. The uptime then falls between
    // one hour and three days.
    start();
    m_uptimeMs = random.bounded(qint64(3600000), qint64(3 * 86400000LL));
    m_cpuPercent = 20;
    m_ramBytes = double(m_config.ramLimitBytes.value_or(0)) * 0.5;
    m_heapMb = m_config.heapMaxMb.value_or(0) * 0.5;
}

void ResourceFigures::start()
{
    m_alive = true;
    m_uptimeMs = 0;
    m_cpuPercent = 5;
    m_ramBytes = double(m_config.ramLimitBytes.value_or(0)) * 0.08;
    m_heapMb = m_config.heapMaxMb.value_or(0) * 0.1;
}

void ResourceFigures::stop()
{
    m_alive = false;
    // The network getters do not look at m_alive as the other process figures do, so the rates
    // themselves must go to zero.
    m_downloadBps = m_uploadBps = 0;
}

void ResourceFigures::step(Lifecycle lifecycle, qsizetype players, qint64 ms, QRandomGenerator &random)
{
    if (!m_alive)
        return;
    m_uptimeMs += ms;

    const double seconds = double(ms) / 1000;
    const double load = m_config.maxPlayers > 0 ? double(players) / m_config.maxPlayers : 0;
    const bool running = lifecycle == Lifecycle::Running;
    // With half of its slots taken, a running server aims for 12 + 60 * 0.5 = 42 percent.
    const double cpuTarget = lifecycle == Lifecycle::Starting ? 85 : running ? 12 + 60 * load : 35;
    m_cpuPercent = std::clamp(drift(m_cpuPercent, cpuTarget, 0.5, 3 * seconds, seconds, random), 0.3, 100.0);

    const double limit = double(m_config.ramLimitBytes.value_or(0));
    const double ramTarget = limit * (lifecycle == Lifecycle::Starting ? 0.3 : 0.4 + 0.35 * load);
    m_ramBytes = std::clamp(drift(m_ramBytes, ramTarget, 0.2, limit * 0.01 * seconds, seconds, random),
                            limit * 0.05, limit * 0.97);

    // The heap fills with garbage until a collection takes it back down.
    const double heapMax = m_config.heapMaxMb.value_or(0);
    // Ten players add 15 + 15 = 30 MB a second while running, and four times that, 120 MB, in the
    // other phases.
    m_heapMb += (15 + 1.5 * double(players)) * seconds * (running ? 1 : 4);
    // With a maximum of 1000 MB, passing 850 drops the heap to between 300 and 400.
    if (m_heapMb > heapMax * 0.85)
        m_heapMb = heapMax * (0.3 + 0.1 * random.generateDouble());

    const double people = running ? double(players) : 0;
    m_downloadBps = (4000 + people * 48000) * (0.8 + 0.4 * random.generateDouble());
    m_uploadBps = (8000 + people * 160000) * (0.8 + 0.4 * random.generateDouble());
    if (running && m_config.diskBytes)
        m_diskBytes += (people * 200 + 1000 * random.generateDouble()) * seconds;
}

std::optional<double> ResourceFigures::cpuPercent() const
{
    return m_alive ? std::optional<double>(std::round(m_cpuPercent * 10) / 10) : std::nullopt;
}

std::optional<qint64> ResourceFigures::ramBytes() const
{
    return m_alive && m_config.ramLimitBytes ? std::optional<qint64>(qint64(m_ramBytes)) : std::nullopt;
}

std::optional<int> ResourceFigures::heapUsedMb() const
{
    return m_alive && m_config.heapMaxMb ? std::optional<int>(int(m_heapMb)) : std::nullopt;
}

std::optional<qint64> ResourceFigures::uptimeSeconds() const
{
    return m_alive ? std::optional<qint64>(m_uptimeMs / 1000) : std::nullopt;
}

std::optional<qint64> ResourceFigures::diskBytes() const
{
    return m_config.diskBytes ? std::optional<qint64>(qint64(m_diskBytes)) : std::nullopt;
}

} // namespace devserver
