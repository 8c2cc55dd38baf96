// Starts the development server, then the instrumented client several times, and prints
// the medians of: process start to the first painted frame of the sign-in view, and the
// client's resident memory once signed in to the dashboard. Needs a display (Xvfb).

#include "BenchMeasure.h"
#include "DevServerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

int main(int argc, char **argv)
{
    // QProcess and its blocking waits need an application object, so this comes before the server
    // and the clients are started.
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs a display, for example: xvfb-run -a bench_startup\n");
        return 2;
    }
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 7;

    DevServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "dev server: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    // The two lists can end up with different lengths: a client that paints but never connects
    // adds to the first and not to the second, so each printed line gives its own sample count.
    QList<double> paintMs;
    QList<double> residentBytes;
    for (int run = 0; run < runs; ++run) {
        QProcess client;
        // The client's messages on stderr go straight to the terminal, which leaves stdout to the
        // lines parsed below.
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        // Started before the process is, so that creating it and loading its libraries count
        // towards the first frame.
        clock.start();
        client.start(QStringLiteral(KELDROWN_STARTUP_CLIENT),
                     {server.origin(), QStringLiteral("admin"), DevServerProcess::demoPassword()});
        QByteArray output;
        while (client.state() != QProcess::NotRunning || client.bytesAvailable()) {
            if (!client.waitForReadyRead(30000) && client.state() != QProcess::Running)
                break;
            while (client.canReadLine()) {
                // The line end has to go, because "painted" is compared as a whole; 183 400 000 ns
                // on the clock at that point is stored as 183.4 ms.
                const QByteArray line = client.readLine().trimmed();
                if (line == "painted")
                    paintMs.append(clock.nsecsElapsed() / 1e6);
                else if (line.startsWith("rss "))
                    residentBytes.append(line.mid(4).toDouble());
            }
        }
        client.waitForFinished(10000);
    }

    std::printf("start-up to first painted sign-in frame: median %.1f ms over %lld runs (target < 250 ms)\n",
                BenchMeasure::figures(paintMs).median, qlonglong(paintMs.size()));
    std::printf("resident memory signed in on the dashboard: median %.1f MB over %lld runs (target < 80 MB)\n",
                BenchMeasure::figures(residentBytes).median / (1024.0 * 1024.0), qlonglong(residentBytes.size()));
    // The exit status tells whether every run delivered both figures; a median over its target
    // still exits with 0.
    return paintMs.size() == runs && residentBytes.size() == runs ? 0 : 1;
}
