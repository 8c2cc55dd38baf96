// Cost of live output in the console view: appending a batch of lines and repainting, at several
// amounts of lines already held, and the memory the view keeps per line.

#include "BenchMeasure.h"
#include "ConsoleOutputView.h"
#include "LineSource.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int LineLength = 100;
constexpr int AppendedLines = 200;
constexpr int WarmUpRounds = 5;
constexpr int Rounds = 50;

// Lines made up when asked, so that the only memory that grows with them is the view's.
class GeneratedLines : public LineSource
{
public:
    int count = 0;
    // Counts the lines the view asks for, which shows whether an update builds only what it paints
    // or walks through all held lines. It is mutable because line() is const.
    mutable int linesBuilt = 0;

    int lineCount() const override { return count; }
    QString line(int index) const override
    {
        ++linesBuilt;
        // The index is padded to seven digits, so the text before the fill is 74 characters for
        // any index used here and 26 dots bring it to 100. lineLength() answers without building a
        // line and must agree with this.
        QString text = QStringLiteral("[12:34:56] [Server thread/INFO]: Player%1 issued server command: /tp ")
                           .arg(index, 7, 10, QLatin1Char('0'));
        text.resize(LineLength, u'.');
        return text;
    }
    int lineLength(int) const override { return LineLength; }
};

struct Figures
{
    BenchMeasure::Figures ms;
    double bytesPerLine;
    double linesBuiltPerUpdate;
};

Figures measure(int heldLines)
{
    GeneratedLines source;
    ConsoleOutputView view;
    view.resize(1000, 700);
    view.setSource(&source);
    view.show();
    // One paint happens before the first memory reading, so what the view sets up once for
    // painting is not charged to the lines.
    view.viewport()->repaint();
    QCoreApplication::processEvents();

    const long before = BenchMeasure::residentBytes();
    source.count = heldLines;
    view.reset();
    const long after = BenchMeasure::residentBytes();

    QList<double> ms;
    source.linesBuilt = 0;
    // Warm-up rounds append too, so the source grows by 55 x 200 = 11 000 lines in all: a run that
    // starts at 10 000 held lines ends at 21 000.
    for (int round = 0; round < WarmUpRounds + Rounds; ++round) {
        if (round == WarmUpRounds)
            source.linesBuilt = 0;
        // The old count is the index of the first new line. The source must report the new count
        // before the view is told, since the view reads its lines from there.
        const int first = source.count;
        source.count += AppendedLines;
        QElapsedTimer timer;
        timer.start();
        view.linesAppended(first);
        view.scrollToEnd();
        view.viewport()->repaint();
        if (round >= WarmUpRounds)
            ms.append(double(timer.nsecsElapsed()) / 1e6);
    }
    // linesBuilt was set back to zero after the warm-up, so dividing by Rounds alone gives the
    // mean per measured update.
    return {BenchMeasure::figures(ms), double(after - before) / heldLines, double(source.linesBuilt) / Rounds};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("append %d lines of %d characters, then repaint; %d rounds\n", AppendedLines, LineLength, Rounds);
    std::printf("%10s %10s %10s %10s %16s %16s\n", "held", "median ms", "p95 ms", "worst ms", "view bytes/line",
                "lines painted");
    for (int held : {10'000, 100'000, 500'000}) {
        const Figures f = measure(held);
        std::printf("%10d %10.3f %10.3f %10.3f %16.1f %16.1f\n", held, f.ms.median, f.ms.p95, f.ms.worst, f.bytesPerLine,
                    f.linesBuiltPerUpdate);
    }
    return 0;
}
