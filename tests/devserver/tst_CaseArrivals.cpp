#include "simulation/CaseArrivals.h"
#include "storage/CaseRecords.h"

#include <QTest>

using namespace devserver;

class tst_CaseArrivals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playersRaiseCasesNowAndThen();
};

namespace {

struct Recorded
{
    QStringList lines;
    QList<qint64> ticketTimes;
};

Recorded run(const QList<qint64> &ticks)
{
    const QStringList players{"Frostfox", "Emberbyte", "moss_runner"};
    CaseArrivals arrivals(players, 7);
    Recorded recorded;
    qint64 now = 0;
    arrivals.onTicket([&](const CaseArrivals::NewTicket &ticket) {
        recorded.ticketTimes.append(now);
        recorded.lines.append(ticket.player + ticket.subject + ticket.priority);
        QVERIFY(players.contains(ticket.player));
        QVERIFY(CaseTerms::Priorities.contains(ticket.priority));
        QVERIFY(!ticket.text.isEmpty());
    });
    arrivals.onReport([&](const CaseArrivals::NewReport &report) {
        recorded.lines.append(report.reporter + report.target + report.category);
        QVERIFY(report.reporter != report.target);
        QVERIFY(CaseTerms::ReportCategories.contains(report.category));
    });
    for (qint64 tick : ticks) {
        now += tick;
        arrivals.tick(tick);
    }
    return recorded;
}

} // namespace

// A fresh server stays as seeded for a while; then cases come, the same for the same time
// however it is ticked.
void tst_CaseArrivals::playersRaiseCasesNowAndThen()
{
    const qint64 halfHour = 30 * 60 * 1000;
    const Recorded whole = run({halfHour});
    const Recorded inSteps = run(QList<qint64>(halfHour / 250, 250));
    QCOMPARE(inSteps.lines, whole.lines);

    QVERIFY(inSteps.ticketTimes.size() >= 5);
    QVERIFY(inSteps.ticketTimes.first() >= CaseArrivals::MinGapMs);
    for (qsizetype i = 1; i < inSteps.ticketTimes.size(); ++i)
        QVERIFY(inSteps.ticketTimes[i] - inSteps.ticketTimes[i - 1] >= CaseArrivals::MinGapMs);
    QVERIFY(inSteps.lines.size() > inSteps.ticketTimes.size()); // reports too
}

QTEST_GUILESS_MAIN(tst_CaseArrivals)
#include "tst_CaseArrivals.moc"
