#pragma once

#include <QDateTime>
#include <QObject>

// A timer whose time source is a Clock: real time in the program, virtual time in tests.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

Q_SIGNALS:
    void timeout();

private:
    bool m_singleShot = false;
};

// All time in the client goes through a Clock, so tests can advance time without sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The timer is a child of parent and dies with it.
    virtual ClockTimer *createTimer(QObject *parent) = 0;
};

class RealClock final : public Clock
{
public:
    QDateTime now() const override;
    ClockTimer *createTimer(QObject *parent) override;
};
