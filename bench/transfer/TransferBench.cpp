// Uploads a 128 MiB file through the file browser to the development server and downloads
// it again, and prints for each the client's peak resident memory growth over its level
// before the transfer (sampled every 10 ms) and the throughput in MiB/s.

#include "ApiClient.h"
#include "BenchMeasure.h"
#include "Clock.h"
#include "DevServerProcess.h"
#include "FileBrowser.h"
#include "RealtimeSocket.h"
#include "ScriptedPrompts.h"
#include "StaffSession.h"
#include "Transport.h"
#include "ViewContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 FileBytes = 128 * 1024 * 1024;

// Turns the event loop until the condition holds or the time is up. Network answers and timers
// arrive through that loop, so a plain sleep would wait for nothing. The condition is tested once
// more at the end, so one met in the last turn still counts.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

struct Measure
{
    double seconds = 0;
    long growthBytes = 0;
};

// Runs the transfer until the browser is idle again, sampling memory meanwhile.
Measure measure(FileBrowser &browser, const std::function<void()> &start)
{
    const long before = BenchMeasure::residentBytes();
    // Starting from the level before the transfer keeps the growth from going below zero when
    // memory shrinks.
    long peak = before;
    QTimer sampler;
    // The timer fires on this same thread, so samples are taken while waitFor() turns the event
    // loop and not during a long blocking call.
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = qMax(peak, BenchMeasure::residentBytes()); });
    sampler.start(10);
    QElapsedTimer clock;
    clock.start();
    // The browser must be busy by the time this returns, otherwise the wait below ends at once and
    // times nothing.
    start();
    waitFor([&browser] { return !browser.isBusy(); }, 300000);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // One last reading covers the growth since the last tick of the sampler.
    peak = qMax(peak, BenchMeasure::residentBytes());
    return {seconds, peak - before};
}

void report(const char *what, const Measure &result)
{
    // The rate counts in units of 1024 * 1024 bytes and the growth in millions: 128 MiB in 2 s
    // prints 64.0 MiB/s, while 9 437 184 bytes of growth print as 9.4 MB.
    std::printf("%-8s %7.1f MiB/s  peak RSS growth %6.1f MB (target < 10 MB)\n", what,
                double(FileBytes) / (1024.0 * 1024.0) / result.seconds, double(result.growthBytes) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DevServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "dev server: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    // Each object below refers to ones declared above it, so this order also makes them go in the
    // right order at the end.
    RealClock clock;
    NetworkTransport transport;
    ApiClient api(ApiOrigin::parse(server.origin()), transport, clock);
    StaffSession session(api, clock);
    ScriptedPrompts prompts;
    WebSocketConnector realtime;
    const ViewContext context{session, api, clock, prompts, prompts, QLocale::c(), realtime};
    session.setLogin(QStringLiteral("admin"));
    session.setPassword(DevServerProcess::demoPassword());
    session.signIn();
    // A refused sign-in stops being busy too, so the outcome is asked for separately.
    if (!waitFor([&session] { return !session.isBusy(); }, 20000) || !session.isSignedIn()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }

    // The directory removes itself when main() ends, with both the source and the downloaded copy.
    QTemporaryDir local;
    QFile source(local.filePath(QStringLiteral("world.bin")));
    if (!source.open(QIODevice::WriteOnly))
        return 1;
    // Written in 128 pieces of 1 MiB, so the file is never held in memory whole, and before the
    // first baseline is read.
    const QByteArray chunk(1024 * 1024, 'w');
    for (qint64 written = 0; written < FileBytes; written += chunk.size())
        source.write(chunk);
    // Closing flushes what is still buffered, so the upload finds the full length on disk.
    source.close();

    FileBrowser browser(context, QStringLiteral("/staff/game/servers/lobby/files"));
    browser.start();
    waitFor([&browser] { return browser.showsTable(); }, 10000);

    const Measure upload = measure(browser, [&] { browser.upload({source.fileName()}); });
    // The browser also goes idle after a failure, so the error text decides whether the
    // measurement counts.
    if (!browser.errorText().isEmpty()) {
        std::fprintf(stderr, "upload: %s\n", qPrintable(browser.errorText()));
        return 1;
    }
    // The download below names the file by its row, so the listing has to show it first.
    waitFor([&browser] {
        const QList<FileBrowser::Row> rows = browser.rows();
        return std::any_of(rows.begin(), rows.end(), [](const FileBrowser::Row &row) { return row.name == "world.bin"; });
    }, 10000);
    const QString target = local.filePath(QStringLiteral("back.bin"));
    const Measure download = measure(browser, [&] {
        // The prompt for a target is answered at once from here, so the measured time holds no
        // waiting for a person.
        browser.download(QStringLiteral("world.bin"));
        if (prompts.openCount() == 1)
            prompts.accept({target});
    });
    // The length is compared as well as the error text; the contents are not.
    if (!browser.errorText().isEmpty() || QFileInfo(target).size() != FileBytes) {
        std::fprintf(stderr, "download: %s\n", qPrintable(browser.errorText()));
        return 1;
    }
    report("upload", upload);
    report("download", download);
    return 0;
}
