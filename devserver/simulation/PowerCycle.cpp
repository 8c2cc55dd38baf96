/*
 * Steps a server through its lifecycle with a single countdown, shared by the delivery of an
 * action and the timed phases. A caller asks refusal() first, then take() or queueStart() notes
 * the action; admit() turns a queued start into a delivery, and advance() runs the countdown down
 * and makes the next transition. A pending action alone is being delivered, while one that is also
 * marked queued waits for admit().
 */
#include "PowerCycle.h"

#include <utility>

namespace devserver {

namespace {

qint64 durationOf(Lifecycle lifecycle)
{
    switch (lifecycle) {
    case Lifecycle::Creating: return PowerCycle::CreatingMs;
    case Lifecycle::Starting: return PowerCycle::StartingMs;
    case Lifecycle::Stopping: return PowerCycle::StoppingMs;
    default: return 0;
    }
}

} // namespace

PowerCycle::PowerCycle(const PowerRecord &stored)
    : m_record(stored)
{
    enter(stored.lifecycle);
    // Has to follow enter(), which sets the phase's own duration: a stop stored while Running
    // needs 1000 ms here, not the 0 of that phase.
    if (delivering())
        m_remainingMs = DeliveryMs;
}

QString PowerCycle::pendingAction() const
{
    if (!m_record.pendingAction)
        return QString();
    return m_record.queued ? powerActionName(*m_record.pendingAction) : QStringLiteral("power");
}

bool PowerCycle::processAlive() const
{
    const Lifecycle l = lifecycle();
    return l == Lifecycle::Starting || l == Lifecycle::Running || l == Lifecycle::Stopping;
}

QString PowerCycle::refusal(PowerAction action) const
{
    if (delivering())
        return QStringLiteral("Another power action is still being delivered");
    // Reading the action relies on a queued record also having a pending one, as queueStart()
    // leaves it.
    if (m_record.queued)
        return QStringLiteral("A %1 is already queued for this server").arg(powerActionName(*m_record.pendingAction));

    const Lifecycle l = lifecycle();
    // Settled before the provisioning check below, because creation is the one action meant for an
    // unprovisioned server.
    if (action == PowerAction::Create) {
        if (l == Lifecycle::Creating)
            return QStringLiteral("Server is already being created");
        return m_record.provisioned ? QStringLiteral("Server is already provisioned") : QString();
    }
    if (l == Lifecycle::Creating)
        return QStringLiteral("Server is still being created");
    if (!m_record.provisioned)
        return QStringLiteral("Server is not provisioned; retry its creation first");

    switch (l) {
    case Lifecycle::Running:
        return action == PowerAction::Start ? QStringLiteral("Server is already running") : QString();
    case Lifecycle::Starting:
        return action == PowerAction::Start ? QStringLiteral("Server is already starting")
                                            : QStringLiteral("Server is still starting");
    case Lifecycle::Stopping:
        return QStringLiteral("Server is stopping");
    // Stopped and Failed end up here: both can be started, neither stopped or restarted.
    default:
        return action == PowerAction::Start ? QString() : QStringLiteral("Server is not running");
    }
}

void PowerCycle::take(PowerAction action)
{
    // Creation has no delivery and enters its phase at once. It forgets an earlier planned
    // failure, so failCreation() only has an effect when called after this.
    if (action == PowerAction::Create) {
        m_record.failure.clear();
        m_creationFailure.clear();
        enter(Lifecycle::Creating);
        return;
    }
    m_record.pendingAction = action;
    m_remainingMs = DeliveryMs;
}

void PowerCycle::queueStart(qint64 ticket)
{
    m_record.pendingAction = PowerAction::Start;
    m_record.queued = true;
    m_record.queueTicket = ticket;
}

void PowerCycle::admit()
{
    if (!m_record.queued)
        return;
    m_record.queued = false;
    m_record.queueTicket = 0;
    m_remainingMs = DeliveryMs;
}

bool PowerCycle::holdsCapacity() const
{
    const Lifecycle l = lifecycle();
    // A restart keeps its place while stopping, whereas a plain stop gives it up on entering
    // Stopping.
    return l == Lifecycle::Starting || l == Lifecycle::Running
        || (l == Lifecycle::Stopping && m_record.restartAfterStop)
        || (delivering() && m_record.pendingAction == PowerAction::Start);
}

std::optional<Lifecycle> PowerCycle::advance(qint64 ms)
{
    if (!timed())
        return std::nullopt;
    // One call makes at most one transition and time left over is dropped: advance(10000) on a
    // fresh start delivery only reaches Starting, with its full 4000 ms to go.
    m_remainingMs -= ms;
    if (m_remainingMs > 0)
        return std::nullopt;

    if (delivering()) {
        // Clearing the pending action ends the delivery, so the countdown now belongs to the phase
        // entered below. A restart thus takes 1000 ms of delivery, 2000 of stopping and 4000 of
        // starting.
        const PowerAction action = *std::exchange(m_record.pendingAction, std::nullopt);
        m_record.restartAfterStop = action == PowerAction::Restart;
        enter(action == PowerAction::Start ? Lifecycle::Starting : Lifecycle::Stopping);
        return lifecycle();
    }
    switch (lifecycle()) {
    case Lifecycle::Creating:
        if (!m_creationFailure.isEmpty()) {
            m_record.failure = std::exchange(m_creationFailure, QString());
            enter(Lifecycle::Failed);
            break;
        }
        m_record.provisioned = true;
        enter(Lifecycle::Stopped);
        break;
    case Lifecycle::Starting:
        enter(Lifecycle::Running);
        break;
    case Lifecycle::Stopping:
        enter(std::exchange(m_record.restartAfterStop, false) ? Lifecycle::Starting : Lifecycle::Stopped);
        break;
    default:
        return std::nullopt;
    }
    return lifecycle();
}

void PowerCycle::fail(const QString &failure)
{
    m_record.pendingAction.reset();
    m_record.queued = false;
    m_record.restartAfterStop = false;
    m_record.failure = failure;
    enter(Lifecycle::Failed);
}

void PowerCycle::enter(Lifecycle lifecycle)
{
    m_record.lifecycle = lifecycle;
    m_remainingMs = durationOf(lifecycle);
    // The last failure text stays readable until a new start gets under way.
    if (lifecycle == Lifecycle::Starting)
        m_record.failure.clear();
}

bool PowerCycle::timed() const
{
    return delivering() || durationOf(lifecycle()) > 0;
}

} // namespace devserver
