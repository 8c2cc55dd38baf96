#pragma once

#include <QHash>
#include <QString>

namespace devserver {

// Slows down password guessing. Each login and each peer has a few attempts free; after
// that every attempt waits longer after the previous one, up to a cap, so an attacker
// gets few guesses while the real owner of a login is kept out for seconds, not hours.
// An attempt counts when it starts, so many at once are no way around it; a success
// clears its login. Times are milliseconds on any monotonic clock.
class SignInThrottle
{
public:
    struct Rule
    {
        int freeAttempts;
        qint64 firstDelayMs;      // doubles with each further attempt
        qint64 maxDelayMs;
    };
    static constexpr Rule PerLogin{5, 1000, 30000};
    static constexpr Rule PerPeer{20, 1000, 60000};
    // Attempts this long ago are forgotten.
    static constexpr qint64 ForgetAfterMs = 15 * 60 * 1000;

    // 0 when the attempt may go ahead, and is then counted; else how long it must wait.
    qint64 admit(const QString &login, const QString &peer, qint64 nowMs);
    void succeeded(const QString &login, const QString &peer);

private:
    struct Record
    {
        int attempts = 0;
        qint64 lastMs = 0;
    };
    using Records = QHash<QString, Record>;

    static qint64 waitMs(const Records &records, const QString &key, const Rule &rule, qint64 nowMs);
    static void count(Records &records, const QString &key, qint64 nowMs);

    Records m_logins;
    Records m_peers;
};

} // namespace devserver
