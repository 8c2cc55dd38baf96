// Measures one poll of the Ticket page with 1 000, 5 000 and 20 000 tickets listed: the
// answer applied to the page (parse, typed records, filtered entries, list model) and then
// one repaint, with the list unfiltered and with a search typed. Prints medians and 95th
// percentiles.

#include "BenchMeasure.h"
#include "SignedInFixture.h"
#include "TicketQueue.h"
#include "TicketsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>

#include <cstdio>

namespace {

// With 25 samples the median is the 13th smallest, and the 95th percentile is at index 23 (25 *
// 0.95 = 23.75, cut off), the second largest.
constexpr int Samples = 25;

// The index in answer() is taken modulo 6, the length of this array, so the two have to change
// together.
const char *const Statuses[] = {"OPEN", "IN PROGRESS", "WAITING FOR PLAYER", "WAITING FOR SUPPORT", "RESOLVED",
                                "CLOSED"};

// Tickets with a short conversation each; revision changes one ticket per poll, as a
// queue being worked does.
QByteArray answer(int count, int revision)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        QJsonArray messages;
        // Three messages a ticket: the middle one is by the moderator and the last one is
        // internal.
        for (int m = 0; m < 3; ++m) {
            messages.append(QJsonObject{{"author", m == 1 ? "moderator" : "Player" + QString::number(i)},
                                        {"at", "2026-03-14 12:00"},
                                        {"text", QStringLiteral("Message %1 of ticket %2, a line of ordinary length.").arg(m).arg(i)},
                                        {"internal", m == 2}});
        }
        // Just the ticket at revision % count departs from its base status, Statuses[i % 6].
        // Revision 5 gives T-10005 the index (5 + 5) % 6 = 4, RESOLVED in place of CLOSED, and the
        // next answer puts it back.
        const bool changed = i == revision % count;
        items.append(QJsonObject{{"id", "T-" + QString::number(10000 + i)},
                                 {"subject", QStringLiteral("Support request number %1").arg(i)},
                                 {"player", "Player" + QString::number(i)},
                                 {"status", Statuses[(i + (changed ? revision : 0)) % 6]},
                                 {"priority", "NORMAL"},
                                 {"assigned", i % 3 ? "moderator" : ""},
                                 {"messages", messages},
                                 {"audit", QJsonArray{"opened the ticket", "claimed the ticket"}}});
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

void measure(int count, const QString &search)
{
    // Declared before the view, which works on its context, and so destroyed after it.
    SignedInFixture fixture(QStringList{});
    TicketsView view(fixture.context);
    view.resize(1300, 900);
    view.show();
    // The third ticket of an answer, there at each of the measured sizes, so a ticket is selected
    // throughout.
    view.queue().select(QStringLiteral("T-10002"));
    if (!search.isEmpty())
        view.findChild<QLineEdit *>()->setText(search);
    // Lets the work queued by showing the view and typing the search finish before the first
    // sample is timed.
    QCoreApplication::processEvents();

    QList<double> apply, paint;
    for (int sample = 0; sample < Samples; ++sample) {
        // Built before the timer starts, so that generating up to 20 000 tickets is not counted as
        // the client's work.
        const QByteArray body = answer(count, sample);
        // The request waiting for an answer; it is looked up for each sample because each one is
        // answered once.
        ScriptedCall *call = fixture.transport.newest(QStringLiteral("/cases/tickets"));
        QElapsedTimer timer;
        timer.start();
        call->reply(200, body);
        apply.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // repaint() paints before it returns, where update() would only queue the work and leave
        // the timer with nothing to measure.
        view.repaint();
        paint.append(timer.nsecsElapsed() / 1e6);
        // Moves the fixture's clock on by one polling period, outside both timings, so that the
        // next pass has a new request to answer.
        fixture.clock.advance(CaseQueueCore::PeriodMs);
    }
    const BenchMeasure::Figures a = BenchMeasure::figures(apply);
    const BenchMeasure::Figures p = BenchMeasure::figures(paint);
    std::printf("%6d tickets, %-14s poll applied: median %7.2f ms, p95 %7.2f ms; repaint: median %6.2f ms, p95 %6.2f ms\n",
                count, search.isEmpty() ? "no search" : "search typed", a.median, a.p95, p.median, p.p95);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (int count : {1000, 5000, 20000}) {
        measure(count, QString());
        // This text occurs in the subjects whose number starts with 4: 111 of 1 000 tickets (4, 40
        // to 49, 400 to 499), and 1 111 of both 5 000 and 20 000.
        measure(count, QStringLiteral("request number 4"));
    }
    return 0;
}
