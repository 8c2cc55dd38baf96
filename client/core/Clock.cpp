/*
 * Implements Clock with the system time and with timers that forward a QTimer's timeout.
 */
#include "Clock.h"

#include <QTimer>

namespace {

class RealTimer final : public ClockTimer
{
public:
    explicit RealTimer(QObject *parent) : ClockTimer(parent)
    {
        // Qt's default coarse timers may be off by about five percent of the interval.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }
    void start(int intervalMs) override
    {
        // Copied at each start, so a later setSingleShot() takes effect at the next start().
        m_timer.setSingleShot(isSingleShot());
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

QDateTime RealClock::now() const
{
    return QDateTime::currentDateTime();
}

ClockTimer *RealClock::createTimer(QObject *parent)
{
    return new RealTimer(parent);
}
