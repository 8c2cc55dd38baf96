#include "PowerCycle.h"

#include <utility>

namespace devserver {

namespace {

constexpr std::pair<PowerAction, QLatin1StringView> ActionNames[] = {
    {PowerAction::Start, QLatin1StringView("start")},
    {PowerAction::Stop, QLatin1StringView("stop")},
    {PowerAction::Restart, QLatin1StringView("restart")},
    {PowerAction::Create, QLatin1StringView("create")},
};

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

QString powerActionName(PowerAction action)
{
    for (const auto &[candidate, name] : ActionNames) {
        if (candidate == action)
            return name;
    }
    return QString();
}

std::optional<PowerAction> parsePowerAction(const QString &name)
{
    for (const auto &[action, candidate] : ActionNames) {
        if (name == candidate)
            return action;
    }
    return std::nullopt;
}

PowerCycle::PowerCycle(const PowerRecord &stored)
    : m_record(stored)
{
    enter(stored.lifecycle);
}

QString PowerCycle::pendingAction() const
{
    switch (m_pending) {
    case Pending::Delivering: return QStringLiteral("power");
    case Pending::Queued: return powerActionName(m_action);
    case Pending::None: break;
    }
    return QString();
}

bool PowerCycle::processAlive() const
{
    const Lifecycle l = lifecycle();
    return l == Lifecycle::Starting || l == Lifecycle::Running || l == Lifecycle::Stopping;
}

QString PowerCycle::refusal(PowerAction action) const
{
    if (m_pending == Pending::Delivering)
        return QStringLiteral("Another power action is still being delivered");
    if (m_pending == Pending::Queued)
        return QStringLiteral("A %1 is already queued for this server").arg(powerActionName(m_action));

    const Lifecycle l = lifecycle();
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
    default:
        return action == PowerAction::Start ? QString() : QStringLiteral("Server is not running");
    }
}

void PowerCycle::take(PowerAction action, bool admitted)
{
    if (action == PowerAction::Create) {
        m_record.failure.clear();
        enter(Lifecycle::Creating);
        return;
    }
    m_action = action;
    m_pending = action == PowerAction::Start && !admitted ? Pending::Queued : Pending::Delivering;
    m_remainingMs = DeliveryMs;
}

void PowerCycle::admit()
{
    if (m_pending != Pending::Queued)
        return;
    m_pending = Pending::Delivering;
    m_remainingMs = DeliveryMs;
}

bool PowerCycle::holdsCapacity() const
{
    const Lifecycle l = lifecycle();
    return l == Lifecycle::Starting || l == Lifecycle::Running || (l == Lifecycle::Stopping && m_restartAfterStop)
        || (m_pending == Pending::Delivering && m_action == PowerAction::Start);
}

std::optional<Lifecycle> PowerCycle::advance(qint64 ms)
{
    if (!timed())
        return std::nullopt;
    m_remainingMs -= ms;
    if (m_remainingMs > 0)
        return std::nullopt;

    if (m_pending == Pending::Delivering) {
        m_pending = Pending::None;
        m_restartAfterStop = m_action == PowerAction::Restart;
        enter(m_action == PowerAction::Start ? Lifecycle::Starting : Lifecycle::Stopping);
        return lifecycle();
    }
    switch (lifecycle()) {
    case Lifecycle::Creating:
        m_record.provisioned = true;
        enter(Lifecycle::Stopped);
        break;
    case Lifecycle::Starting:
        enter(Lifecycle::Running);
        break;
    case Lifecycle::Stopping:
        enter(std::exchange(m_restartAfterStop, false) ? Lifecycle::Starting : Lifecycle::Stopped);
        break;
    default:
        return std::nullopt;
    }
    return lifecycle();
}

void PowerCycle::fail(const QString &failure)
{
    m_pending = Pending::None;
    m_restartAfterStop = false;
    m_record.failure = failure;
    enter(Lifecycle::Failed);
}

void PowerCycle::enter(Lifecycle lifecycle)
{
    m_record.lifecycle = lifecycle;
    m_remainingMs = durationOf(lifecycle);
    if (lifecycle == Lifecycle::Starting)
        m_record.failure.clear();
}

bool PowerCycle::timed() const
{
    return m_pending == Pending::Delivering || durationOf(lifecycle()) > 0;
}

} // namespace devserver
