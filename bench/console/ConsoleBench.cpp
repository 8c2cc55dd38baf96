// Measures one output poll of the server console (200 new lines of 100 characters) with
// 10 000, 100 000 and 500 000 lines already held: the logic alone (answer, join, time
// stamps) and the panel with one repaint of the output area. Prints medians and 95th
// percentiles, and the memory each held line costs. A last case keeps appending past the
// panel's line limit and prints the lines held and the memory on the way. Exits non-zero
// when the panel's output area was never painted, since its figures would then measure no repaint.

#include "BenchConsoleOutput.h"
#include "BenchMeasure.h"
#include "ConsoleOutputView.h"
#include "ServerConsole.h"
#include "ServerConsolePanel.h"
#include "ServerDetail.h"
#include "SignedInFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int NewLines = 200;
constexpr int Samples = 60;

QByteArray reply(qint64 start, qint64 end, const QString &output)
{
    return Reply::ConsoleRead{QStringLiteral("s1"), start, end, output}.toJson();
}

// Counts the paints that reach the output area.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Run : SignedInFixture
{
    explicit Run(bool withPanel) : SignedInFixture({QStringLiteral("servers.manage")})
    {
        detail = new ServerDetail(context, QStringLiteral("lobby-1"), &window);
        transport.pending(QStringLiteral("/lobby-1"))->reply(200, R"({"canReadLogs":true})");
        if (withPanel) {
            window.resize(1440, 900);
            panel = new ServerConsolePanel(*detail, &window);
            panel->resize(900, 800);
            window.show();
            exposed = QTest::qWaitForWindowExposed(&window);
            panel->outputView()->viewport()->installEventFilter(&counter);
            console = &panel->console();
        } else {
            ownConsole = std::make_unique<ServerConsole>(context, QStringLiteral("lobby-1"), true, true);
            console = ownConsole.get();
        }
    }

    // One poll of the output loop, answered with the next lines.
    void poll(int lines)
    {
        clock.advance(ServerConsole::OutputPeriodMs);
        const QString output = BenchConsoleOutput::lines(held, lines);
        transport.pending(QStringLiteral("/console"))->reply(200, reply(held, held + lines, output));
        held += lines;
    }

    // The poll and, with the panel, a repaint of the output area; milliseconds.
    double timedPoll(int lines)
    {
        QElapsedTimer timer;
        timer.start();
        poll(lines);
        if (panel)
            panel->outputView()->viewport()->repaint();
        return timer.nsecsElapsed() / 1e6;
    }

    void fillTo(qint64 lines)
    {
        while (held < lines)
            poll(int(qMin<qint64>(10000, lines - held)));
    }

    PaintCounter counter;
    bool exposed = false;
    QWidget window;
    ServerDetail *detail = nullptr;
    ServerConsolePanel *panel = nullptr;
    std::unique_ptr<ServerConsole> ownConsole;
    ServerConsole *console = nullptr;
    qint64 held = 0;
};

// The first read has no cursor; the rest append in chunks, as a long night of polls would.
void start(Run &run)
{
    run.clock.advance(0);
    run.transport.pending(QStringLiteral("/console"))->reply(200, reply(0, 0, QString()));
}

bool painted(const Run &run, int wanted)
{
    if (run.panel && run.counter.paints < wanted) {
        std::fprintf(stderr, "the output area was painted %d times, not %d: %s\n", run.counter.paints, wanted,
                     run.exposed ? "exposed but not painted" : "its window was never exposed");
        return false;
    }
    return true;
}

bool measure(bool withPanel, int heldLines)
{
    Run run(withPanel);
    const long before = BenchMeasure::residentBytes();
    start(run);
    run.fillTo(heldLines);
    const long grown = BenchMeasure::residentBytes() - before;

    run.counter.paints = 0;
    QList<double> ms;
    for (int i = 0; i < Samples; ++i)
        ms.append(run.timedPoll(NewLines));
    const BenchMeasure::Figures f = BenchMeasure::figures(ms);
    std::printf("%-6s %7d lines held: update median %6.2f ms, p95 %6.2f ms; %5.0f bytes per held line\n",
                withPanel ? "panel" : "logic", heldLines, f.median, f.p95, double(grown) / heldLines);
    return painted(run, Samples);
}

// Appends well past the panel's limit: from there on the lines held and the memory stay put.
bool measurePastTheLimit()
{
    Run run(true);
    start(run);
    run.counter.paints = 0;
    const QList<qint64> totals{800'000, 1'000'000, 1'200'000, 1'400'000};
    for (const qint64 total : totals) {
        run.fillTo(total);
        const int held = run.console->display().lineCount() - 1; // not the empty line after the last break
        const double residentMb = BenchMeasure::residentBytes() / 1e6;
        QList<double> ms;
        for (int i = 0; i < Samples; ++i)
            ms.append(run.timedPoll(NewLines));
        const BenchMeasure::Figures f = BenchMeasure::figures(ms);
        std::printf("limit  %7lld lines sent: %7d held, %6.1f MB resident; update median %6.2f ms, p95 %6.2f ms\n",
                    static_cast<long long>(total), held, residentMb, f.median, f.p95);
    }
    return painted(run, int(totals.size()) * Samples);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "limit")
        return measurePastTheLimit() ? 0 : 1;
    if (argc == 3)
        return measure(QByteArray(argv[1]) == "panel", QByteArray(argv[2]).toInt()) ? 0 : 1;
    // Each case runs in a process of its own, so one case's memory does not hide the next one's.
    std::printf("console poll of %d new lines; targets at 500000 held: logic < 2 ms, panel < 16 ms (p95), "
                "< 300 bytes per line\n", NewLines);
    std::fflush(stdout);
    QList<QStringList> cases;
    for (const char *mode : {"logic", "panel"}) {
        for (const char *held : {"10000", "100000", "500000"})
            cases.append({QString::fromLatin1(mode), QString::fromLatin1(held)});
    }
    cases.append({QStringLiteral("limit")});
    bool allPainted = true;
    for (const QStringList &arguments : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
        allPainted = allPainted && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }
    return allPainted ? 0 : 1;
}
