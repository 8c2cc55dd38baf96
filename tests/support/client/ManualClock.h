#pragma once

#include "Clock.h"

#include <QList>
#include <QPointer>

// Virtual time for tests: timers fire only when the test advances the clock.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC));

    QDateTime now() const override { return m_start.addMSecs(m_elapsedMs); }
    ClockTimer *createTimer(QObject *parent) override;

    // Moves time forward, firing every timer that falls due, in time order.
    void advance(qint64 ms);
    qint64 elapsedMs() const { return m_elapsedMs; }
    int activeTimerCount() const;

private:
    friend class ManualTimer;
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    quint64 m_sequence = 0;
    QList<QPointer<class ManualTimer>> m_timers;
};
