// The chat page at 1 000, 5 000 and 10 000 messages: applying a refresh (the same messages
// and one new) up to the list's update, painting a frame while scrolling through the list,
// and the memory held per message by the channel, its model and its view.

#include "BenchMeasure.h"
#include "ChatChannelView.h"
#include "SignedInFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int Refreshes = 20;
// The bar starts at 0, so 200 frames of 90 px scroll at most 18 000 px. setValue clamps to the
// bar's maximum, and on a shorter list the last frames repaint without moving.
constexpr int Frames = 200;
constexpr int ScrollStepPx = 90;

const char *const Lines[] = {
    "Survival is back up after the restart.",
    "Can someone look at the ticket queue? Three waiting since this morning, one of them about a lost "
    "inventory after the crash last night.",
    "On it.",
    "Please keep the punishment notes short and factual.\nThey end up in the appeal.",
};

// Every field is derived from the id alone, so snapshots of different lengths agree on the
// messages they share and a longer one differs only by what it adds. For id 45 this gives Author
// 8, no hearts, avatar a1 and a reply to message 44, naming Author 7 as message 44 itself does.
QJsonObject message(int id)
{
    QJsonObject m{{"id", id},
                  {"time", QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(id) * 97).toString(Qt::ISODate)},
                  {"author", QStringLiteral("Author %1").arg(id % 37)},
                  {"text", QString::fromUtf8(Lines[id % 4])},
                  {"hearts", id % 7 == 0 ? 3 : 0}};
    if (id % 5 == 0)
        m["avatarId"] = QStringLiteral("a%1").arg(id % 11);
    if (id % 9 == 0 && id > 1)
        m["reply"] = QJsonObject{{"id", id - 1}, {"author", QStringLiteral("Author %1").arg((id - 1) % 37)}, {"text", "earlier"}};
    return m;
}

QByteArray snapshot(int count)
{
    QJsonArray messages;
    for (int id = 1; id <= count; ++id)
        messages.append(message(id));
    return QJsonDocument(QJsonObject{{"team", messages}, {"moderate", true}, {"interactions", true}})
        .toJson(QJsonDocument::Compact);
}

// Takes the first waiting GET and passes over calls to the same path with another method. It
// returns null when no GET waits, and measure uses the result at once, so the view must have asked
// for its messages before this is called.
ScriptedCall *snapshotCall(const SignedInFixture &f)
{
    for (ScriptedCall *call : f.transport.pendingCalls(QStringLiteral("/communication"))) {
        if (call->request.method == "GET")
            return call;
    }
    return nullptr;
}

void measure(int count)
{
    SignedInFixture f;
    // Both answers are built before the first memory reading and outside the timers, so neither
    // their bytes nor the time to make them enters the figures.
    const QByteArray first = snapshot(count);
    QByteArray grown = snapshot(count + 1);
    const long before = BenchMeasure::residentBytes();
    auto *view = new ChatChannelView(f.context, QStringLiteral("team"), QStringLiteral("Team chat"));
    view->resize(1000, 800);
    view->show();
    QCoreApplication::processEvents();
    snapshotCall(f)->reply(200, first);
    // The forced paint comes before the second memory reading, so whatever the list builds while
    // painting counts towards the memory per message.
    view->list()->viewport()->repaint();
    QCoreApplication::processEvents();
    const long after = BenchMeasure::residentBytes();

    f.sockets.live()->accept();
    QList<double> refreshMs;
    for (int round = 0; round < Refreshes; ++round) {
        // The push makes the view ask again, which leaves the GET that the next line picks up. It
        // stays outside the timer, so only the handling of the answer is measured.
        f.sockets.live()->push();
        ScriptedCall *call = snapshotCall(f);
        QElapsedTimer timer;
        timer.start();
        // The view holds the shorter list when the loop starts, so even rounds add one message and
        // odd rounds take it away again. No round repeats the list already shown.
        call->reply(200, round % 2 ? first : grown);
        refreshMs.append(double(timer.nsecsElapsed()) / 1e6);
    }

    QScrollBar *bar = view->list()->verticalScrollBar();
    bar->setValue(0);
    QList<double> frameMs;
    for (int frame = 0; frame < Frames; ++frame) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + ScrollStepPx);
        view->list()->viewport()->repaint();
        frameMs.append(double(timer.nsecsElapsed()) / 1e6);
    }
    const BenchMeasure::Figures refresh = BenchMeasure::figures(refreshMs);
    const BenchMeasure::Figures frames = BenchMeasure::figures(frameMs);
    // The memory difference includes the fixed cost of the view, which weighs less as the count
    // grows: 1 MB of it would add 1000 bytes per message at 1000 messages, but 100 at 10 000.
    std::printf("%9d %12.2f %12.2f %12.3f %12.3f %12.3f %14.0f\n", count, refresh.median, refresh.worst, frames.median,
                frames.p95, frames.worst, double(after - before) / count);
    // The view was built on the fixture's context, so it has to go before the fixture is destroyed
    // at the end of this scope.
    delete view;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("refresh: the same messages and one new, answer to updated list; frame: scroll %d px and repaint\n",
                ScrollStepPx);
    std::printf("%9s %12s %12s %12s %12s %12s %14s\n", "messages", "refresh ms", "worst ms", "frame ms", "p95 ms",
                "worst ms", "bytes/message");
    for (int count : {1000, 5000, 10000})
        measure(count);
    return 0;
}
