/*
 * Turns each run of a PeriodicRefresh into one outcome for a view: new data or an error text. The
 * request constructor wraps its request as a fetch and delegates to the general one; both lead to
 * settle(), which applies the rules and then signals.
 */
#include "PolledValue.h"

PolledLoad::PolledLoad(Clock &clock, std::function<ApiRequest()> request, ApiClient &api, Rules rules,
                       QObject *parent)
    : PolledLoad(clock,
                 [this, request = std::move(request), &api](PeriodicRefresh::Run run,
                                                            std::function<void(const ApiResult &)> done) {
                     run.send(api, request(), this, std::move(done));
                 },
                 std::move(rules), parent)
{
}

PolledLoad::PolledLoad(Clock &clock, Fetch fetch, Rules rules, QObject *parent)
    : QObject(parent), m_rules(std::move(rules))
{
    m_refresh = new PeriodicRefresh(clock, m_rules.loop.periodMs, m_rules.loop.overlap, m_rules.loop.leaving,
                                    [this, fetch = std::move(fetch)](PeriodicRefresh::Run run) {
        fetch(run, [this, run](const ApiResult &result) mutable {
            run.finish();
            // A result from a stopped or restarted refresh changes neither data nor error text.
            if (run.isCurrent())
                settle(result);
        });
    }, this);
}

PolledLoad::Rules PolledLoad::droppingOnFailure(Loop loop, Apply apply, std::function<void()> drop)
{
    Rules rules;
    rules.loop = loop;
    rules.onFailure = OnFailure::DropData;
    rules.failureText = [](const Failure &failure) { return failure.fullText(); };
    rules.apply = std::move(apply);
    rules.drop = std::move(drop);
    return rules;
}

void PolledLoad::settle(const ApiResult &result)
{
    // The error text doubles as the failure flag, so failureText must return a non-empty text for
    // recovered() to follow.
    const bool wasFailing = !m_errorText.isEmpty();
    std::optional<Failure> failure = result.failure;
    // apply sees only successful answers; returning false turns one into a failure.
    if (!failure && !m_rules.apply(result.body))
        failure = Failure::unreadableAnswer();
    if (failure) {
        if (m_rules.onFailure == OnFailure::DropData && m_rules.drop)
            m_rules.drop();
        m_errorText = m_rules.failureText(*failure);
    } else {
        m_hasLoaded = true;
        m_errorText.clear();
        if (wasFailing)
            Q_EMIT recovered();
    }
    Q_EMIT changed();
}
