/*
 * Keeps one record of attempts per login and one per peer, and holds an attempt back by the longer
 * of the two waits. admit() counts an attempt under both keys, and succeeded() drops the login's
 * record but takes only one attempt off the peer's.
 */
#include "SignInThrottle.h"

namespace devserver {

namespace {

// Above this many records, forgotten ones are swept out: made-up logins cost memory.
constexpr qsizetype SweepAbove = 10000;

} // namespace

qint64 SignInThrottle::admit(const QString &login, const QString &peer, qint64 nowMs)
{
    const qint64 wait = qMax(waitMs(m_logins, login, PerLogin, nowMs), waitMs(m_peers, peer, PerPeer, nowMs));
    // A refused attempt is not counted, so retrying early does not lengthen the wait.
    if (wait > 0)
        return wait;
    count(m_logins, login, nowMs);
    count(m_peers, peer, nowMs);
    return 0;
}

void SignInThrottle::succeeded(const QString &login, const QString &peer)
{
    m_logins.remove(login);
    // The peer's other attempts still count: one good account must not clear them.
    const auto it = m_peers.find(peer);
    if (it != m_peers.end())
        it->attempts = qMax(0, it->attempts - 1);
}

qint64 SignInThrottle::waitMs(const Records &records, const QString &key, const Rule &rule, qint64 nowMs)
{
    const auto it = records.constFind(key);
    if (it == records.constEnd() || nowMs - it->lastMs >= ForgetAfterMs || it->attempts < rule.freeAttempts)
        return 0;
    // For a login, 5 counted attempts give 1 s, 7 give 4 s, and 10 give 32 s, cut to 30. Stopping
    // at 30 doublings keeps the shift within 64 bits.
    const int doublings = qMin(it->attempts - rule.freeAttempts, 30);
    const qint64 delay = qMin(rule.firstDelayMs << doublings, rule.maxDelayMs);
    return qMax<qint64>(0, it->lastMs + delay - nowMs);
}

void SignInThrottle::count(Records &records, const QString &key, qint64 nowMs)
{
    // Sweeps before taking the reference below, which a removal could invalidate.
    if (records.size() > SweepAbove)
        records.removeIf([nowMs](const Records::iterator &it) { return nowMs - it->lastMs >= ForgetAfterMs; });
    Record &record = records[key];
    if (nowMs - record.lastMs >= ForgetAfterMs)
        record.attempts = 0;
    ++record.attempts;
    record.lastMs = nowMs;
}

} // namespace devserver
