// The News page with a few hundred articles that all carry pictures: the cost of applying a
// poll, of one scroll step with its repaint (with pictures expanded and without), how long
// expanded pictures take to appear, and the page's memory.

#include "BenchMeasure.h"
#include "NewsFeed.h"
#include "NewsView.h"
#include "PictureLabel.h"
#include "SignedInFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int Articles = 300;
constexpr int Expanded = 30;

// A photo-sized picture (1600 x 900, noisy so it does not compress away), as the editor uploads it.
QString pictureDataUrl()
{
    QImage image(1600, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 900);
    sky.setColorAt(0, QColor(0xe0, 0x80, 0x40));
    sky.setColorAt(1, QColor(0x30, 0x60, 0xa0));
    painter.fillRect(image.rect(), sky);
    painter.end();
    // Overwrites every fifth pixel in both directions, 320 x 180 = 57 600 of them, with colours
    // computed from the coordinates. This breaks up the smooth gradient and still gives the same
    // picture on every run.
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Two calls with the same revision give the same answer, which is how main produces an unchanged
// poll. The revision also fills the seconds of updatedAt, so it has to stay between 0 and 59 for a
// valid time. The ids made here are the ones main later expands.
QJsonObject listAnswer(int revision)
{
    QJsonArray articles;
    for (int i = 0; i < Articles; ++i) {
        articles.append(QJsonObject{
            {"id", QStringLiteral("article-%1").arg(i)},
            {"title", QStringLiteral("Weekly network news, issue %1").arg(i)},
            {"body", QString(QStringLiteral("Events, fixes and the winners of the building contest. ")).repeated(8)},
            {"kind", i % 3 == 0 ? "Changelog" : "News"},
            {"status", "Published"},
            {"publishedAt", "2026-03-14T10:00:00.000Z"},
            {"featured", i == 0},
            {"hasImage", true},
            {"updatedAt", QStringLiteral("2026-03-14T10:00:%1.000Z").arg(revision, 2, 10, QLatin1Char('0'))},
            {"revision", revision},
        });
    }
    return {{"articles", articles}, {"manage", true}};
}

// Scrolls through the page in steps a wheel makes, repainting each step.
BenchMeasure::Figures scrollThrough(NewsView &view)
{
    QScrollArea *area = view.findChild<QScrollArea *>();
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(0);
    // Runs what the jump to the top and earlier changes have queued, so that the first timed step
    // does not pay for it.
    QCoreApplication::processEvents();
    QList<double> frames;
    QElapsedTimer timer;
    for (int value = 0; value <= bar->maximum(); value += 120) {
        timer.start();
        bar->setValue(value);
        area->viewport()->repaint();
        frames.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return BenchMeasure::figures(frames);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SignedInFixture f;
    // Read after the fixture is set up and before the view exists, so both memory figures leave
    // out the application and the fixture.
    const long baseline = BenchMeasure::residentBytes();
    NewsView view(f.context);
    view.resize(1200, 900);
    view.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    Reply::json(f.transport.newest(QStringLiteral("/news")), listAnswer(1));
    // Runs inside the timed span, so layout and painting queued by the first list count towards
    // its figure. The poll below is timed without such a pass and covers only the handling of the
    // answer.
    QCoreApplication::processEvents();
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;

    // Moving the fixture's clock on by one period makes the feed ask again, and newest() then
    // finds that request.
    f.clock.advance(NewsFeed::PeriodMs);
    timer.start();
    Reply::json(f.transport.newest(QStringLiteral("/news")), listAnswer(1));
    const double pollMs = double(timer.nsecsElapsed()) / 1e6;

    const BenchMeasure::Figures plain = scrollThrough(view);
    const long listMemory = BenchMeasure::residentBytes() - baseline;

    // Expanded articles show their pictures; each is decoded and scaled off the UI thread, once.
    const QString picture = pictureDataUrl();
    // The picture is made after the list memory was read, so it does not raise that figure. Its
    // string lives until the end of main and is part of the later one. Each expansion must come
    // before its reply, because it issues the image request that newest() looks up.
    for (int i = 0; i < Expanded; ++i) {
        // Only one article is expanded at a time; each expansion loads and shows its picture.
        view.feed().toggleExpanded(QStringLiteral("article-%1").arg(i));
        Reply::json(f.transport.newest(QStringLiteral("/image")), {{"image", picture}});
    }
    // Starts after the last answer was delivered, so the figure is the remaining wait until a
    // picture can be seen, not the cost of the 30 expansions.
    timer.start();
    // One label that is both visible and decoded is enough. The labels are searched afresh on each
    // call, since the view may replace them while events run.
    const auto decoded = [&] {
        for (PictureLabel *label : view.findChildren<PictureLabel *>()) {
            if (label->isVisible() && label->isDecoded())
                return true;
        }
        return false;
    };
    // Events must keep running for the decoded picture to reach the UI thread. The wait gives up
    // after 10 seconds, so a printed time of about 10 000 ms means that no picture appeared.
    while (!decoded() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double pictureMs = double(timer.nsecsElapsed()) / 1e6;
    const BenchMeasure::Figures withPicture = scrollThrough(view);
    const long memory = BenchMeasure::residentBytes() - baseline;

    std::printf("News page, %d articles with pictures (1600x900 JPEG, %lld KiB as data URL)\n", Articles,
                static_cast<long long>(picture.size() / 1024));
    std::printf("  first list applied:            %8.2f ms\n", firstMs);
    std::printf("  unchanged poll applied:        %8.2f ms\n", pollMs);
    std::printf("  scroll step, cards only:       median %6.2f ms  p95 %6.2f ms  worst %6.2f ms\n", plain.median,
                plain.p95, plain.worst);
    std::printf("  expanded picture shown after:  %8.2f ms (decoded and scaled off the UI thread)\n", pictureMs);
    std::printf("  scroll step, picture expanded: median %6.2f ms  p95 %6.2f ms  worst %6.2f ms\n", withPicture.median,
                withPicture.p95, withPicture.worst);
    std::printf("  page memory, list only:        %8lld KiB\n", static_cast<long long>(listMemory / 1024));
    std::printf("  page memory, pictures seen:    %8lld KiB\n", static_cast<long long>(memory / 1024));
    return 0;
}
