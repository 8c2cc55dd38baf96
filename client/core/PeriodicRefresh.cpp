/*
 * Starts loads on a timer and tracks each one as a run until it ends or is given up. tick()
 * creates a shared state, lists it in m_running and hands the load a Run, whose copies in request
 * callbacks all point to that state. A run leaves the list through finish() or abandon(); only
 * abandon() marks it stale, so a result that arrives later can be recognised and dropped.
 */
#include "PeriodicRefresh.h"

#include "Clock.h"

struct PeriodicRefresh::Run::State
{
    PeriodicRefresh *owner = nullptr; // cleared when the run finishes or the refresh stops
    bool stale = false;               // the refresh stopped or restarted since the run began
    QList<RequestHandle> handles;
    int openRequests = 0;
    QDateTime started;
    bool finished = false;
};

void PeriodicRefresh::Run::track(const RequestHandle &handle)
{
    m_state->handles.append(handle);
    QObject *call = handle.call();
    if (!call)
        return;
    // With two tracked requests the count goes 2, 1, 0 and the last destroyed() ends the run. A
    // chain must track its next request before the previous call object goes, or the run ends
    // early.
    ++m_state->openRequests;
    QObject::connect(call, &QObject::destroyed, [run = *this]() mutable {
        if (--run.m_state->openRequests == 0)
            run.finish();
    });
}

void PeriodicRefresh::Run::send(ApiClient &api, const ApiRequest &request, QObject *context,
                                std::function<void(const ApiResult &)> completion)
{
    track(api.send(request, context, [run = *this, completion = std::move(completion)](const ApiResult &result) mutable {
        // Finishing first lets the completion see the run as over; it does not make the run stale.
        run.finish();
        if (run.isCurrent())
            completion(result);
    }));
}

void PeriodicRefresh::Run::finish()
{
    if (m_state->finished)
        return;
    m_state->finished = true;
    if (PeriodicRefresh *owner = m_state->owner)
        owner->m_running.removeOne(m_state);
    m_state->owner = nullptr;
}

bool PeriodicRefresh::Run::isCurrent() const
{
    return !m_state->stale;
}

PeriodicRefresh::PeriodicRefresh(Clock &clock, int periodMs, Overlap overlap, Leaving leaving, Load load,
                                 QObject *parent)
    : QObject(parent), m_clock(clock), m_timer(clock.createTimer(this)), m_periodMs(periodMs), m_overlap(overlap),
      m_leaving(leaving), m_load(std::move(load))
{
    connect(m_timer, &ClockTimer::timeout, this, &PeriodicRefresh::tick);
}

PeriodicRefresh::~PeriodicRefresh()
{
    stop();
}

void PeriodicRefresh::start()
{
    // Abandons earlier runs, so SkipWhileRunning cannot suppress the immediate load.
    stop();
    m_timer->start(m_periodMs);
    tick();
}

void PeriodicRefresh::stop()
{
    m_timer->stop();
    const auto running = std::exchange(m_running, {});
    for (const auto &state : running)
        abandon(state);
}

void PeriodicRefresh::runNow(bool forced)
{
    if (!isActive())
        return;
    if (forced) {
        const auto running = std::exchange(m_running, {});
        for (const auto &state : running)
            abandon(state);
    }
    tick();
}

void PeriodicRefresh::abandon(const std::shared_ptr<Run::State> &state)
{
    m_running.removeOne(state);
    // Detached and marked stale before cancelling, so callbacks set off by cancel() neither reach
    // the owner nor apply a result.
    state->owner = nullptr;
    state->stale = true;
    if (m_leaving == Leaving::Cancel) {
        for (RequestHandle handle : state->handles)
            handle.cancel();
    }
}

bool PeriodicRefresh::isActive() const
{
    return m_timer->isActive();
}

bool PeriodicRefresh::isLoading() const
{
    return !m_running.isEmpty();
}

void PeriodicRefresh::tick()
{
    const QDateTime now = m_clock.now();
    // Iterates over a copy because abandon() removes entries from m_running.
    const auto stalled = m_running;
    for (const auto &state : stalled) {
        if (state->started.msecsTo(now) >= StallLimitMs)
            abandon(state);
    }
    if (m_overlap == Overlap::SkipWhileRunning && isLoading())
        return;
    auto state = std::make_shared<Run::State>();
    state->owner = this;
    state->started = now;
    // Listed before the load runs, since a load that finishes at once must find its entry to
    // remove.
    m_running.append(state);
    Run run;
    run.m_state = state;
    m_load(run);
}
