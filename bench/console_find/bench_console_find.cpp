// Finds text in 500 000 held console lines of 100 characters, as the console's find bar does:
// on the real clock, the search running in slices from the event loop. For each text it prints
// the time until the first match is known and until the full count is, the longest slice (the
// time between two slices' results, an upper bound of how long the interface was held), and the
// memory the matches take. One run also appends 200 lines every 20 slices, as output polls
// would, and checks the count against a count made line by line. Exits non-zero when a slice
// took 16 ms or more, or a count was wrong.

#include "BenchConsoleOutput.h"
#include "BenchMeasure.h"
#include "Clock.h"
#include "ConsoleLineStore.h"
#include "ConsoleSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int HeldLines = 500'000;
constexpr double FrameMs = 16;
constexpr int AppendEverySlices = 20;
constexpr int AppendedLines = 200;

int countLineByLine(const ConsoleLineStore &lines, const QString &text, Qt::CaseSensitivity sensitivity)
{
    int count = 0;
    for (int i = 0; i < lines.lineCount(); ++i) {
        const QString line = lines.displayLine(i);
        for (qsizetype at = line.indexOf(text, 0, sensitivity); at >= 0; at = line.indexOf(text, at + text.size(), sensitivity))
            ++count;
    }
    return count;
}

struct Outcome
{
    double firstMatchMs = -1;
    double countMs = 0;
    double longestSliceMs = 0;
    int slices = 0;
    int count = 0;
    long matchBytes = 0;
};

Outcome find(ConsoleLineStore &lines, ConsoleSearch &search, const QString &text, bool caseSensitive, bool appending)
{
    Outcome outcome;
    QEventLoop loop;
    QElapsedTimer total;
    QElapsedTimer slice;
    qint64 held = lines.lineCount() - 1;
    const long before = BenchMeasure::residentBytes();
    const auto connection = QObject::connect(&search, &ConsoleSearch::changed, &loop, [&] {
        outcome.longestSliceMs = std::max(outcome.longestSliceMs, slice.nsecsElapsed() / 1e6);
        ++outcome.slices;
        if (outcome.firstMatchMs < 0 && search.current())
            outcome.firstMatchMs = total.nsecsElapsed() / 1e6;
        if (search.isComplete()) {
            loop.quit();
            return;
        }
        if (appending && outcome.slices % AppendEverySlices == 0) {
            // Output arriving as the search goes; the oldest lines retire past the limit.
            const int dropped = lines.append(BenchConsoleOutput::lines(held, AppendedLines, 1000), 0);
            held += AppendedLines;
            search.linesAppended(dropped);
        }
        slice.restart();
    });
    total.start();
    slice.start();
    search.find(text, caseSensitive, lines.lineCount() - 1);
    if (!search.isComplete())
        loop.exec();
    QObject::disconnect(connection);
    outcome.countMs = total.nsecsElapsed() / 1e6;
    outcome.count = search.count();
    outcome.matchBytes = BenchMeasure::residentBytes() - before;
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RealClock clock;
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    bool ok = true;

    struct Case
    {
        const char *name;
        QString text;
        bool caseSensitive;
        bool appending;
    };
    const Case cases[] = {
        {"on every line", QStringLiteral("player event"), false, false},
        {"one line, the oldest", QStringLiteral("number 17 "), false, false},
        {"no line", QStringLiteral("creeper"), false, false},
        {"every 1000th, case", QStringLiteral("WARN"), true, false},
        {"every line, output arriving", QStringLiteral("Player event"), true, true},
    };
    std::printf("find over %d held console lines of 100 characters\n", HeldLines);
    std::printf("%-30s %10s %12s %12s %10s %8s %12s\n", "text found", "matches", "first (ms)", "count (ms)",
                "slices", "longest", "matches MiB");
    for (const Case &c : cases) {
        // A fresh store each time, limited to what it holds now, so appending retires the oldest.
        ConsoleLineStore lines(locale, HeldLines);
        lines.replace(BenchConsoleOutput::lines(0, HeldLines, 1000), 0);
        ConsoleSearch search(clock);
        search.setLines(&lines);
        const Outcome outcome = find(lines, search, c.text, c.caseSensitive, c.appending);
        const int expected = countLineByLine(lines, c.text, c.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        std::printf("%-30s %10d %12.1f %12.1f %10d %8.2f %12.1f%s\n", c.name, outcome.count, outcome.firstMatchMs,
                    outcome.countMs, outcome.slices, outcome.longestSliceMs, outcome.matchBytes / 1048576.0,
                    outcome.count == expected ? "" : "  WRONG COUNT");
        if (outcome.count != expected || outcome.longestSliceMs >= FrameMs)
            ok = false;
    }
    std::printf("longest slice limit: %.0f ms\n", FrameMs);
    return ok ? 0 : 1;
}
