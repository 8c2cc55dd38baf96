/*
 * Runs timers on a counter of milliseconds instead of real time. Starting a timer stores its due
 * time and a sequence number taken from the clock. advance() then steps the counter from one due
 * time to the next, emitting timeout() at each, before it settles on the target.
 */
#include "ManualClock.h"

class ManualTimer final : public ClockTimer
{
public:
    ManualTimer(ManualClock &clock, QObject *parent) : ClockTimer(parent), m_clock(clock) {}

    void start(int intervalMs) override
    {
        m_interval = qMax(0, intervalMs);
        m_due = m_clock.m_elapsedMs + m_interval;
        // Breaks ties: of two timers due at the same moment, the one started first fires first.
        m_order = ++m_clock.m_sequence;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    ManualClock &m_clock;
    qint64 m_due = 0;
    quint64 m_order = 0;
    int m_interval = 0;
    bool m_active = false;
};

ManualClock::ManualClock(const QDateTime &start) : m_start(start) {}

ClockTimer *ManualClock::createTimer(QObject *parent)
{
    auto *timer = new ManualTimer(*this, parent);
    m_timers.append(timer);
    return timer;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_elapsedMs + ms;
    for (;;) {
        // Slots may have deleted or started timers, so the list is cleaned and searched afresh on
        // each round.
        m_timers.removeAll(nullptr);
        ManualTimer *next = nullptr;
        for (const auto &timer : std::as_const(m_timers)) {
            if (!timer || !timer->m_active || timer->m_due > target)
                continue;
            if (!next || timer->m_due < next->m_due
                || (timer->m_due == next->m_due && timer->m_order < next->m_order))
                next = timer;
        }
        if (!next)
            break;
        // Set before the signal, so slots that read the clock see the due time, and timers they
        // start count from it.
        m_elapsedMs = next->m_due;
        if (next->isSingleShot()) {
            next->m_active = false;
        } else {
            // At least 1 ms, or a repeating timer with interval 0 would stay due and the loop
            // would not end.
            next->m_due += qMax(1, next->m_interval);
            next->m_order = ++m_sequence;
        }
        Q_EMIT next->timeout();
    }
    m_elapsedMs = target;
}

int ManualClock::activeTimerCount() const
{
    int count = 0;
    for (const auto &timer : m_timers)
        count += timer && timer->m_active;
    return count;
}
