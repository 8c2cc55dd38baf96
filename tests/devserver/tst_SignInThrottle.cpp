#include "auth/SignInThrottle.h"

#include <QTest>

using namespace devserver;

// Failed sign-ins slow down, per login and per peer, on a clock the test moves.
class tst_SignInThrottle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freeAttemptsThenGrowingWaits();
    void successClearsTheLogin();
    void peerIsLimitedAcrossLogins();
    void quietTimeForgets();
};

namespace {

const QString Peer = QStringLiteral("127.0.0.1");

// Runs attempts for login as early as allowed from nowMs; returns the waits they met.
// A wait that does not hold exactly (refused a millisecond early, admitted on time)
// shows as -1.
QList<qint64> waitsOf(SignInThrottle &throttle, const QString &login, int attempts, qint64 &nowMs)
{
    QList<qint64> waits;
    for (int i = 0; i < attempts; ++i) {
        const qint64 wait = throttle.admit(login, Peer, nowMs);
        if (wait > 0) {
            const bool exact = throttle.admit(login, Peer, nowMs + wait - 1) == 1
                && throttle.admit(login, Peer, nowMs + wait) == 0;
            nowMs += wait;
            waits.append(exact ? wait : -1);
        } else {
            waits.append(wait);
        }
    }
    return waits;
}

} // namespace

void tst_SignInThrottle::freeAttemptsThenGrowingWaits()
{
    SignInThrottle throttle;
    qint64 now = 0;
    const QList<qint64> waits = waitsOf(throttle, QStringLiteral("admin"), 12, now);
    QCOMPARE(waits, (QList<qint64>{0, 0, 0, 0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    // Another login is not held up by this one.
    QCOMPARE(throttle.admit(QStringLiteral("moderator"), Peer, now), 0);
}

void tst_SignInThrottle::successClearsTheLogin()
{
    SignInThrottle throttle;
    qint64 now = 0;
    waitsOf(throttle, QStringLiteral("admin"), 7, now);
    throttle.succeeded(QStringLiteral("admin"), Peer);
    QCOMPARE(waitsOf(throttle, QStringLiteral("admin"), 6, now), (QList<qint64>{0, 0, 0, 0, 0, 1000}));
}

void tst_SignInThrottle::peerIsLimitedAcrossLogins()
{
    SignInThrottle throttle;
    const qint64 now = 0;
    for (int i = 0; i < SignInThrottle::PerPeer.freeAttempts; ++i)
        QCOMPARE(throttle.admit(QStringLiteral("guess-%1").arg(i), Peer, now), 0);
    QCOMPARE(throttle.admit(QStringLiteral("fresh"), Peer, now), 1000);
    QCOMPARE(throttle.admit(QStringLiteral("fresh"), QStringLiteral("::1"), now), 0);

    // A success through one good account takes back only its own attempt.
    throttle.succeeded(QStringLiteral("guess-0"), Peer);
    QCOMPARE(throttle.admit(QStringLiteral("fresh"), Peer, now), 0);
    QCOMPARE(throttle.admit(QStringLiteral("other"), Peer, now), 1000);
}

void tst_SignInThrottle::quietTimeForgets()
{
    SignInThrottle throttle;
    qint64 now = 0;
    waitsOf(throttle, QStringLiteral("admin"), 10, now);
    QVERIFY(throttle.admit(QStringLiteral("admin"), Peer, now) > 0);
    now += SignInThrottle::ForgetAfterMs;
    QCOMPARE(waitsOf(throttle, QStringLiteral("admin"), 6, now), (QList<qint64>{0, 0, 0, 0, 0, 1000}));
}

QTEST_GUILESS_MAIN(tst_SignInThrottle)
#include "tst_SignInThrottle.moc"
