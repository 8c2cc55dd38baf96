#include "ManualClock.h"
#include "PeriodicRefresh.h"
#include "ScriptedTransport.h"

#include <QtTest>

using Overlap = PeriodicRefresh::Overlap;
using Leaving = PeriodicRefresh::Leaving;

// A load that issues one request and finishes when it completes.
struct Fixture
{
    Fixture(Overlap overlap, Leaving leaving)
        : api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock),
          refresh(clock, 5000, overlap, leaving, [this](PeriodicRefresh::Run run) {
              ++started;
              ApiRequest request;
              request.path = QStringLiteral("/load");
              request.timeoutMs = timeoutMs;
              lastHandle = api.send(request, context.get(), [this, run](const ApiResult &) mutable {
                  if (run.isCurrent())
                      ++applied;
                  run.finish();
              });
              run.track(lastHandle);
          })
    {
    }

    ManualClock clock;
    ScriptedTransport transport;
    ApiClient api;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    int timeoutMs = 0;
    RequestHandle lastHandle;
    int started = 0;
    int applied = 0;
    PeriodicRefresh refresh;
};

class PeriodicRefreshTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsAtOnceThenEveryPeriodFromTheStart()
    {
        Fixture f(Overlap::StartRegardless, Leaving::Cancel);
        f.refresh.start();
        QCOMPARE(f.started, 1);
        f.clock.advance(3000);
        f.transport.pending()->reply(200, "{}"); // completing late does not move the next tick
        f.clock.advance(1999);
        QCOMPARE(f.started, 1);
        f.clock.advance(1);
        QCOMPARE(f.started, 2);
        f.clock.advance(5000);
        QCOMPARE(f.started, 3);
        QCOMPARE(f.transport.pendingCount(), 2); // StartRegardless: both still in flight
    }

    void skipsTicksWhileALoadRuns()
    {
        Fixture f(Overlap::SkipWhileRunning, Leaving::Cancel);
        f.refresh.start();
        f.clock.advance(12000);
        QCOMPARE(f.started, 1);
        f.transport.pending()->reply(500);
        QCOMPARE(f.applied, 1); // a failed load does not stop the refresh
        f.clock.advance(3000);
        QCOMPARE(f.started, 2);
    }

    // A push between ticks: skipped while a load runs, forced it replaces that load; the
    // period keeps its rhythm either way, and a stopped refresh ignores it.
    void runNowBetweenTicks()
    {
        Fixture f(Overlap::SkipWhileRunning, Leaving::Cancel);
        f.refresh.runNow();
        QCOMPARE(f.started, 0);
        f.refresh.start();
        f.clock.advance(1000);
        f.refresh.runNow();
        QCOMPARE(f.started, 1);
        ScriptedCall *first = f.transport.pending();
        f.refresh.runNow(true);
        QCOMPARE(f.started, 2);
        QVERIFY(first->aborted);
        f.transport.pending()->reply(200, "{}");
        QCOMPARE(f.applied, 1);
        f.refresh.runNow();
        QCOMPARE(f.started, 3);
        f.transport.pending()->reply(200, "{}");
        f.clock.advance(3999);
        QCOMPARE(f.started, 3);
        f.clock.advance(1);
        QCOMPARE(f.started, 4);
    }

    void leaving_data()
    {
        QTest::addColumn<Leaving>("leaving");
        QTest::addColumn<bool>("aborted");
        QTest::newRow("cancel") << Leaving::Cancel << true;
        QTest::newRow("let finish") << Leaving::LetFinish << false;
    }
    void leaving()
    {
        QFETCH(Leaving, leaving);
        Fixture f(Overlap::SkipWhileRunning, leaving);
        f.refresh.start();
        ScriptedCall *call = f.transport.pending();
        f.refresh.stop();
        QTEST(call->aborted, "aborted");
        call->reply(200, "{}");
        QCOMPARE(f.applied, 0); // nothing from before the stop is applied
        f.clock.advance(20000);
        QCOMPARE(f.started, 1);
        QVERIFY(!f.refresh.isActive());
    }

    // However its request ends, a run ends, so a loop that skips busy ticks never stalls.
    void runEndsHoweverItsRequestEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("answered") << "answer" << 5000;
        QTest::newRow("cancelled by another holder") << "cancel" << 5000;
        QTest::newRow("its context gone") << "context" << 5000;
        QTest::newRow("no time-out, dead connection") << "dead" << PeriodicRefresh::StallLimitMs;
    }
    void runEndsHoweverItsRequestEnds()
    {
        QFETCH(QString, end);
        QFETCH(int, waitMs);
        Fixture f(Overlap::SkipWhileRunning, Leaving::Cancel);
        f.refresh.start();
        ScriptedCall *first = f.transport.pending();
        if (end == QLatin1String("answer")) {
            first->reply(200, "{}");
        } else if (end == QLatin1String("cancel")) {
            RequestHandle(f.lastHandle).cancel(); // not through stop(): the load never hears of it
        } else if (end == QLatin1String("context")) {
            f.context.reset();
            first->reply(200, "{}");
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.clock.advance(waitMs);
        QCOMPARE(f.started, 2); // the next due tick loads again
        if (end == QLatin1String("dead"))
            QVERIFY(first->aborted); // abandoned, and with Cancel its request goes too
    }

    void restartBeginsAgainWithAnImmediateLoad()
    {
        Fixture f(Overlap::SkipWhileRunning, Leaving::LetFinish);
        f.refresh.start();
        f.clock.advance(4000);
        f.refresh.start(); // the old load is still running, but it no longer counts
        QCOMPARE(f.started, 2);
        f.clock.advance(4999);
        QCOMPARE(f.started, 2);
        f.transport.pending()->reply(200, "{}");
        QCOMPARE(f.applied, 0);
        f.transport.pending()->reply(200, "{}");
        QCOMPARE(f.applied, 1);
        f.clock.advance(1);
        QCOMPARE(f.started, 3);
    }
};

QTEST_GUILESS_MAIN(PeriodicRefreshTest)
#include "tst_PeriodicRefresh.moc"
