/*
 * Tests a view that wraps console lines into rows: its row counts, scrolling, selection, copying,
 * painting and accessible text. The fixture holds the lines in a source that the view reads
 * through a pointer; a change edits the source first and then tells the view what was appended,
 * prepended or dropped. Mouse positions are worked out from the view's own font and line height
 * rather than fixed pixels. Counters in the source show how much the view asked for, and a plain
 * whole-text implementation is the reference for text boundaries.
 */
#include "ConsoleOutputView.h"
#include "LineSource.h"
#include "Theme.h"

#include <QAccessible>
#include <QClipboard>
#include <QScrollBar>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// Lines in a list, counting what the view asks for.
class ListSource : public LineSource
{
public:
    QStringList lines;
    // Mutable because the counting methods are const. Tests set the counters to zero just before
    // the step they measure.
    mutable int lineCalls = 0;
    mutable int lengthCalls = 0;

    int lineCount() const override { return int(lines.size()); }
    QString line(int index) const override
    {
        ++lineCalls;
        return lines.at(index);
    }
    int lineLength(int index) const override
    {
        ++lengthCalls;
        // Reads the length without going through line(), so measuring a line does not count as
        // fetching it.
        return int(lines.at(index).size());
    }
};

// Many lines of one length, made up when asked.
class UniformLines : public LineSource
{
public:
    int count = 0;
    int length = 0;

    int lineCount() const override { return count; }
    // No text is stored, so even lines of 2,200,000 rows take no memory until one is asked for.
    QString line(int) const override { return QString(length, u'x'); }
    int lineLength(int) const override { return length; }
};

// A negative start works too: numbered(20, -20) runs from "line -20" to "line -1".
QStringList numbered(int count, int from = 0)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// A view shown at a fixed size over a list source.
struct Fixture
{
    // Declared before the view and so destroyed after it, because the view is given a pointer to
    // this source.
    ListSource source;
    ConsoleOutputView view;

    explicit Fixture(const QStringList &lines = {}, QSize size = QSize(480, 240))
    {
        source.lines = lines;
        view.resize(size);
        view.setSource(&source);
        view.show();
    }

    // Takes the index of the first new line before the list grows. With 4 lines held, the view is
    // told 4, whatever the number of new lines.
    void append(const QStringList &more)
    {
        const int first = int(source.lines.size());
        source.lines += more;
        view.linesAppended(first);
    }

    void prepend(const QStringList &earlier)
    {
        source.lines = earlier + source.lines;
        // Here the view is told how many lines came in front, not an index, and the source must
        // already hold them.
        view.linesPrepended(int(earlier.size()));
    }

    // count must not exceed the lines held, as QList::remove() requires.
    void dropFront(int count)
    {
        source.lines.remove(0, count);
        view.linesDropped(count);
    }

    // The width of one column. Measuring a single letter is enough only because the view's font
    // gives each character the same width.
    qreal advance() const { return QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('M')); }

    // Just right of the gap before `column` in a visible row, so a click lands on that gap.
    QPoint gap(int row, int column) const
    {
        // A quarter of a cell past the boundary is still in the left half of the cell, so the
        // click belongs to this gap and not the next. With cells 8 wide, column 3 gives x = 26,
        // between 24 and 28. `row` counts from the start of the content, hence the top row is
        // subtracted.
        return QPoint(int(std::ceil(column * advance() + advance() / 4)),
                      int(row - view.topRow()) * view.lineHeight() + view.lineHeight() / 2);
    }

    // Works out the expected rows independently of the view: length divided by columns, rounded
    // up, and at least 1 for an empty line. With 50 columns, lengths of 0, 50 and 51 give 1 + 1 +
    // 2 = 4.
    int rowsFor(const QStringList &lines) const
    {
        int rows = 0;
        for (const QString &line : lines)
            rows += std::max<int>(1, int((line.size() + view.columns() - 1) / view.columns()));
        return rows;
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(view.viewport(), to);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, modifiers, to);
    }

    void click(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, at);
    }
};

// Takes a predicate instead of a colour, so that a test can ask for an exact colour or allow for
// blended glyph edges.
bool hasPixel(const QImage &image, const std::function<bool(QColor)> &wanted)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (wanted(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

// The whole text as one string, answering boundary questions the way Qt does for small texts.
class WholeText : public QAccessibleTextInterface
{
public:
    explicit WholeText(QString text) : m_text(std::move(text)) {}
    // This and characterCount() are what Qt's default textBeforeOffset(), textAtOffset() and
    // textAfterOffset() work from. The other overrides are stubs, there because the base class
    // declares them pure virtual.
    QString text(int startOffset, int endOffset) const override
    {
        return m_text.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(m_text.size()); }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *, int *) const override { return QString(); }

private:
    QString m_text;
};

enum class UserAction { Wheel, PageDown, ArrowUp, Home, End, CtrlEnd, ScrollBarClick, ScrollBarDrag };
// Where the view ends up: Above and Below give just the direction from the start row, Top and
// Bottom the exact place.
enum class Lands { Above, Below, Top, Bottom };

} // namespace

// addColumn() and QFETCH() pass values through the meta-type system. The declarations have to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(UserAction)
Q_DECLARE_METATYPE(Lands)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class ConsoleOutputViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so a copy test cannot pass on text left by
    // an earlier one.
    void init() { QGuiApplication::clipboard()->clear(); }

    // Lengths are given as fullWidths * columns + extra, since the columns are known only once the
    // view has its size. With 60 columns, 2 and 1 make 121 characters, which need 3 rows.
    void linesWrapIntoRows_data()
    {
        QTest::addColumn<int>("fullWidths");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty line") << 0 << 0 << 1;
        QTest::newRow("one character") << 0 << 1 << 1;
        QTest::newRow("one short of the width") << 1 << -1 << 1;
        QTest::newRow("exactly the width") << 1 << 0 << 1;
        QTest::newRow("one past the width") << 1 << 1 << 2;
        QTest::newRow("exactly twice the width") << 2 << 0 << 2;
        QTest::newRow("one past twice the width") << 2 << 1 << 3;
    }
    void linesWrapIntoRows()
    {
        QFETCH(int, fullWidths);
        QFETCH(int, extra);
        QFETCH(int, rows);
        Fixture f;
        QCOMPARE(f.view.columns(), int(f.view.viewport()->width() / f.advance()));
        // With very few columns the cases would fall together: at one column, "one short of the
        // width" would be the empty line again.
        QVERIFY(f.view.columns() > 10);
        f.append({QString(fullWidths * f.view.columns() + extra, u'x')});
        QCOMPARE(f.view.rowCount(), rows);
    }

    void rowCountIsRightAfterEveryChange()
    {
        Fixture f({QStringLiteral("a"), QStringLiteral("b")});
        const int columns = f.view.columns();
        QCOMPARE(f.view.rowCount(), 2);

        f.append({QString(columns + 1, u'c'), QStringLiteral("d")});
        // 1 + 1 + 2 + 1: the "c" line is one character too long for a single row.
        QCOMPARE(f.view.rowCount(), 5);

        // Output continues the last line: no new line, but it now takes two rows.
        f.source.lines.last() += QString(columns, u'd');
        // The index equals the line count, which says that no line was added but the last one may
        // have grown. "d" now has columns + 1 characters.
        f.view.linesAppended(int(f.source.lines.size()));
        QCOMPARE(f.view.rowCount(), 6);

        // Earlier output comes in front and completes the old first line.
        f.source.lines.first() += QString(2 * columns, u'a');
        f.prepend({QStringLiteral("x"), QString(3 * columns, u'y')});
        // In order: x, y with exactly three widths, a with two widths and one character, then b, c
        // and d.
        QCOMPARE(f.view.rowCount(), 1 + 3 + 3 + 1 + 2 + 2);

        // The oldest go: the two-row "c" line is the first one left.
        f.dropFront(4);
        QCOMPARE(f.view.rowCount(), 2 + 2);
        f.append({QString(columns + 1, u'e')});
        QCOMPARE(f.view.rowCount(), 2 + 2 + 2);

        // Fewer columns wrap the lines anew, so the counts kept for the old width no longer hold.
        f.view.resize(f.view.width() / 2, f.view.height());
        QVERIFY(f.view.columns() < columns);
        QCOMPARE(f.view.rowCount(), f.rowsFor(f.source.lines));

        // Replacing the lines outright fits none of the append, prepend and drop calls, so reset()
        // makes the view start again.
        f.source.lines = {QStringLiteral("only")};
        f.view.reset();
        QCOMPARE(f.view.rowCount(), 1);
    }

    void scrollToEndAndDistanceFromBottom()
    {
        Fixture f(numbered(100));
        const int lh = f.view.lineHeight();
        const int page = f.view.visibleRows();
        QCOMPARE(page, f.view.viewport()->height() / lh);
        // The view starts at the top, so all but one page lies below: with 10 visible rows, the
        // height of 90.
        QCOMPARE(f.view.distanceFromBottom(), (100 - page) * lh);

        f.view.scrollToEnd();
        QCOMPARE(f.view.topRow(), 100 - page);
        QCOMPARE(f.view.distanceFromBottom(), 0);
        QCOMPARE(f.view.firstVisibleLine(), 100 - page);

        f.view.setTopRow(25);
        QCOMPARE(f.view.distanceFromBottom(), (100 - page - 25) * lh);

        // Beyond the last possible position, so the view has to clamp it to the final page.
        f.view.setTopRow(200);
        QCOMPARE(f.view.topRow(), 100 - page);

        // Appending must not scroll by itself: the view stays where it was, and the three new rows
        // lie below it.
        f.append(numbered(3, 100));
        QCOMPARE(f.view.distanceFromBottom(), 3 * lh);
    }

    void shortContentHasNothingBelow()
    {
        Fixture f(numbered(2));
        // Two rows do not fill the view, so its end is also its top, and the distance must not
        // become negative.
        f.view.scrollToEnd();
        QCOMPARE(f.view.topRow(), 0);
        QCOMPARE(f.view.distanceFromBottom(), 0);
    }

    // Rows times the line height pass INT_MAX pixels, or the rows themselves pass INT_MAX:
    // the scroll bar still reaches both ends and every place between.
    void scrollsAtAnyLength_data()
    {
        // Each of the 1000 lines fills this many rows. 20,000 make 20 million rows, which pass
        // INT_MAX (2,147,483,647) in pixels once a row is 108 or more high; 2,200,000 make 2.2
        // billion rows, which pass it by themselves.
        QTest::addColumn<int>("rowsPerLine");
        QTest::newRow("past INT_MAX pixels") << 20'000;
        QTest::newRow("past INT_MAX rows") << 2'200'000;
    }
    void scrollsAtAnyLength()
    {
        QFETCH(int, rowsPerLine);
        constexpr int Lines = 1000;
        UniformLines source;
        ConsoleOutputView view;
        QFont big = view.font();
        big.setPixelSize(100); // few columns, tall rows
        view.setFont(big);
        view.resize(480, 700);
        view.show();
        source.count = Lines;
        // An exact multiple of the width, so each line fills its rows completely. The font and
        // size must be set before this, as they decide the columns.
        source.length = rowsPerLine * view.columns();
        view.setSource(&source);
        // Widened before multiplying, because 1000 * 2,200,000 does not fit in an int.
        QCOMPARE(view.rowCount(), qint64(Lines) * rowsPerLine);
        QVERIFY(view.rowCount() * view.lineHeight() > INT_MAX);
        view.setFocus();
        QSignalSpy scrolled(&view, &ConsoleOutputView::userScrolled);

        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view.topRow(), view.rowCount() - view.visibleRows());
        QCOMPARE(view.distanceFromBottom(), 0);
        QCOMPARE(view.firstVisibleLine(), Lines - 1);

        QTest::keyClick(&view, Qt::Key_PageUp);
        QVERIFY(view.distanceFromBottom() > 0);
        // The last page starts one page before the end, so this allows a step of two pages at
        // most. A scroll bar scaled too coarsely would jump further.
        QVERIFY(view.topRow() >= view.rowCount() - 3 * view.visibleRows());

        view.setTopRow(view.rowCount() / 2);
        QCOMPARE(view.firstVisibleLine(), Lines / 2);
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.topRow(), 0);
        // Ctrl+End, Page Up and Home are the three; the setTopRow() call between them must not
        // count.
        QCOMPARE(scrolled.count(), 3);
    }

    void userScrollingIsReported_data()
    {
        QTest::addColumn<UserAction>("action");
        QTest::addColumn<Lands>("lands");
        QTest::newRow("wheel") << UserAction::Wheel << Lands::Below;
        QTest::newRow("page down") << UserAction::PageDown << Lands::Below;
        QTest::newRow("arrow up") << UserAction::ArrowUp << Lands::Above;
        QTest::newRow("home") << UserAction::Home << Lands::Top;
        QTest::newRow("end") << UserAction::End << Lands::Bottom;
        QTest::newRow("ctrl+end") << UserAction::CtrlEnd << Lands::Bottom;
        QTest::newRow("scroll bar click") << UserAction::ScrollBarClick << Lands::Below;
        QTest::newRow("scroll bar drag") << UserAction::ScrollBarDrag << Lands::Below;
    }
    void userScrollingIsReported()
    {
        QFETCH(UserAction, action);
        QFETCH(Lands, lands);
        Fixture f(numbered(200));
        f.view.setFocus();
        // The middle leaves room both ways, so a step up or down is not stopped by an edge.
        const qint64 start = f.view.rowCount() / 2;
        f.view.setTopRow(start);
        QSignalSpy scrolled(&f.view, &ConsoleOutputView::userScrolled);
        QScrollBar *bar = f.view.verticalScrollBar();
        switch (action) {
        case UserAction::Wheel: {
            const QPointF at(20, 20);
            // An angle delta of -120 is one notch of a usual wheel, turned towards the end of the
            // text.
            QWheelEvent wheel(at, f.view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(f.view.viewport(), &wheel);
            break;
        }
        case UserAction::PageDown: QTest::keyClick(&f.view, Qt::Key_PageDown); break;
        case UserAction::ArrowUp: QTest::keyClick(&f.view, Qt::Key_Up); break;
        case UserAction::Home: QTest::keyClick(&f.view, Qt::Key_Home); break;
        case UserAction::End: QTest::keyClick(&f.view, Qt::Key_End); break;
        case UserAction::CtrlEnd: QTest::keyClick(&f.view, Qt::Key_End, Qt::ControlModifier); break;
        // A page step triggered on the bar stands for a click in its groove.
        case UserAction::ScrollBarClick: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case UserAction::ScrollBarDrag:
            // Press, move and release follow the order of a real drag, and the three together must
            // give one report.
            bar->setSliderDown(true);
            bar->setSliderPosition(int(start) + 50);
            bar->setSliderDown(false);
            break;
        }
        QCOMPARE(scrolled.count(), 1);
        switch (lands) {
        case Lands::Above: QVERIFY(f.view.topRow() < start); break;
        case Lands::Below: QVERIFY(f.view.topRow() > start); break;
        case Lands::Top: QCOMPARE(f.view.topRow(), 0); break;
        case Lands::Bottom: QCOMPARE(f.view.distanceFromBottom(), 0); break;
        }
    }

    void programmaticScrollingIsNotReported()
    {
        Fixture f(numbered(200));
        // Set up before the first change, so a signal from any of the following steps shows in the
        // count at the end.
        QSignalSpy scrolled(&f.view, &ConsoleOutputView::userScrolled);
        f.view.setTopRow(30);
        f.view.scrollToEnd();
        f.append(numbered(50, 200));
        f.view.scrollToEnd();
        f.prepend(numbered(20, -20));
        f.view.scrollToEnd();
        // Takes 30 of the 270 lines from the front; a view that was at the end has to remain
        // there.
        f.dropFront(30);
        QCOMPARE(f.view.distanceFromBottom(), 0);
        f.view.resize(f.view.width() / 2, f.view.height() / 2); // rewraps and keeps the end in view
        QCOMPARE(f.view.distanceFromBottom(), 0);
        f.source.lines = numbered(3);
        f.view.reset(); // clamps the position
        QCOMPARE(scrolled.count(), 0);
    }

    void prependThenCorrectionKeepsTheTopLine()
    {
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("%1 ").arg(i).repeated(1 + i % 40); // some wrap over several rows
        Fixture f(lines);
        f.view.setTopRow(f.view.rowCount() / 2);
        const int topLine = f.view.firstVisibleLine();
        const qint64 top = f.view.topRow();
        const qint64 before = f.view.rowCount();

        QStringList earlier;
        for (int i = 0; i < 40; ++i)
            earlier << QStringLiteral("earlier %1 ").arg(i).repeated(1 + i % 25);
        // Adds exactly three rows to the old first line, so the total grows by more than the rows
        // of the new lines alone.
        f.source.lines.first().prepend(QString(3 * f.view.columns(), u'-')); // the cut line completed
        f.prepend(earlier);
        // The correction a caller makes: move down by the rows gained. If 90 rows came in front,
        // top row 500 becomes 590 and shows the same text.
        f.view.setTopRow(top + f.view.rowCount() - before);

        QCOMPARE(f.view.topRow(), top + f.view.rowCount() - before);
        // The same line as before, now with 40 more lines in front of it.
        QCOMPARE(f.view.firstVisibleLine(), topLine + 40);
    }

    void droppingTheOldestKeepsWhatIsInView()
    {
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("%1 ").arg(i).repeated(1 + i % 40);
        Fixture f(lines);
        f.view.setTopRow(f.view.rowCount() / 2);
        // Remembered by its text, because the line's index falls by 100 when the oldest lines go.
        const QString topText = f.source.lines.at(f.view.firstVisibleLine());
        const int top = int(f.view.topRow());
        f.drag(f.gap(top, 0), f.gap(top + 2, 1));
        const QString selected = f.view.selectedText();
        QVERIFY(!selected.isEmpty());

        f.dropFront(100);
        QCOMPARE(f.source.lines.at(f.view.firstVisibleLine()), topText);
        QCOMPARE(f.view.selectedText(), selected);
        QCOMPARE(f.view.rowCount(), f.rowsFor(f.source.lines));

        // Dropping what is in view, and the selection with it, leaves the start of what is left.
        QVERIFY(f.view.firstVisibleLine() < 150);
        f.dropFront(150);
        QCOMPARE(f.view.topRow(), 0);
        QVERIFY(!f.view.hasSelection());
    }

    void paintingAsksOnlyForVisibleLines_data()
    {
        // A share of the last possible top row: 0 is the start, 1 the final page.
        QTest::addColumn<double>("at");
        QTest::newRow("top") << 0.0;
        QTest::newRow("middle") << 0.5;
        QTest::newRow("end") << 1.0;
    }
    void paintingAsksOnlyForVisibleLines()
    {
        QFETCH(double, at);
        Fixture f(numbered(100000));
        // Painting needs an exposed window; without one the count could stay at 0 and fail the
        // lower bound below.
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setTopRow(qint64(at * double(f.view.rowCount() - f.view.visibleRows())));
        // Set to zero after the scrolling, so that the count covers just the repaint.
        f.source.lineCalls = 0;
        f.view.viewport()->repaint();
        // Two more than the full rows, to allow for rows cut off at the edges. These lines are
        // short and take one row each, so rows and lines can be compared.
        const int visibleRows = f.view.viewport()->height() / f.view.lineHeight() + 2;
        QVERIFY2(f.source.lineCalls > 0 && f.source.lineCalls <= visibleRows,
                 qPrintable(QString::number(f.source.lineCalls)));
    }

    // What an append costs depends on what is appended, not on what is held.
    void appendingMeasuresOnlyTheNewLines()
    {
        constexpr int Appended = 10;
        QList<int> lengthCalls;
        // Two sizes a hundred times apart. The equal counts checked after the loop show that the
        // cost does not grow with the lines held.
        for (int held : {1000, 100000}) {
            Fixture f(numbered(held));
            f.source.lineCalls = f.source.lengthCalls = 0;
            f.append(numbered(Appended, held));
            QCOMPARE(f.view.rowCount(), held + Appended);
            QCOMPARE(f.source.lineCalls, 0); // nothing appended is in view
            // Up to two length queries for each new line, which also leaves room for measuring the
            // last old line again.
            QVERIFY2(f.source.lengthCalls <= 2 * Appended, qPrintable(QString::number(f.source.lengthCalls)));
            lengthCalls << f.source.lengthCalls;
        }
        QCOMPARE(lengthCalls.first(), lengthCalls.last());
    }

    void dragSelectsAcrossLinesAndCtrlCCopies()
    {
        Fixture f({QStringLiteral("alpha beta"), QStringLiteral("gamma"), QStringLiteral("delta epsilon")});
        // From column 6 of the first line, before "beta", to column 5 of the third, after "delta".
        f.drag(f.gap(0, 6), f.gap(2, 5));
        QVERIFY(f.view.hasSelection());
        QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta\ngamma\ndelta"));
    }

    void dragAcrossWrappedRowsStaysInOneLine()
    {
        Fixture f;
        const int columns = f.view.columns();
        QString line;
        // Two and a half widths, so the line takes three rows and the last is about half full. The
        // running alphabet makes a selection that is off by one character differ from the expected
        // text.
        for (int i = 0; i < columns * 5 / 2; ++i)
            line += QChar(u'a' + i % 26);
        f.append({line, QStringLiteral("next")});
        f.drag(f.gap(0, 3), f.gap(1, 2));
        // columns - 3 characters from the first row and 2 from the second. Wrapping is not a line
        // break, so the selected text must not contain one.
        QCOMPARE(f.view.selectedText(), line.mid(3, columns - 3 + 2));
        // Past the end of the last row: the rest of the line and the break after it.
        f.drag(f.gap(2, 0), f.gap(3, 2));
        // The long line has rows 0 to 2, so row 3 is "next", of which the first two letters are
        // selected.
        QCOMPARE(f.view.selectedText(), line.mid(2 * columns) + QStringLiteral("\nne"));
    }

    void draggingPastTheBottomScrollsAndExtends()
    {
        Fixture f(numbered(200));
        QSignalSpy scrolled(&f.view, &ConsoleOutputView::userScrolled);
        QTest::mousePress(f.view.viewport(), Qt::LeftButton, {}, f.gap(0, 0));
        // Held 20 pixels below the viewport. No further move is sent, so the view has to go on
        // scrolling while the mouse stands still.
        QTest::mouseMove(f.view.viewport(), QPoint(5, f.view.viewport()->height() + 20));
        // Runs the event loop until the condition holds or the time is up, which gives the
        // scrolling a chance to happen.
        QTRY_VERIFY(f.view.topRow() > 1);
        QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, {}, QPoint(5, f.view.viewport()->height() + 20));
        QVERIFY(scrolled.count() > 0);
        // The index just after the last full row on screen. numbered(lastShown) gives the lines
        // before it, so the selection must reach from the first line through all full rows shown.
        const int lastShown = f.view.firstVisibleLine() + f.view.viewport()->height() / f.view.lineHeight();
        QVERIFY(f.view.selectedText().startsWith(numbered(lastShown).join(u'\n')));
    }

    void shiftClickExtendsFromTheAnchor()
    {
        Fixture f({QStringLiteral("alpha"), QStringLiteral("beta")});
        f.click(f.gap(0, 2));
        f.click(f.gap(1, 3), Qt::ShiftModifier);
        QCOMPARE(f.view.selectedText(), QStringLiteral("pha\nbet"));
        // The end moves to before the anchor, which stays at column 2 of the first line. The
        // selection turns round to columns 0 to 2, and nothing of the second line remains in it.
        f.click(f.gap(0, 0), Qt::ShiftModifier);
        QCOMPARE(f.view.selectedText(), QStringLiteral("al"));
    }

    void doubleClickSelectsAWord()
    {
        Fixture f({QStringLiteral("[12:00] Steve_42 joined")});
        // "[12:00] " takes 8 columns, so column 10 is inside the name. The underscore and the
        // digits must count as parts of the word.
        QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, f.gap(0, 10));
        QCOMPARE(f.view.selectedText(), QStringLiteral("Steve_42"));
    }

    void selectAllThenEveryCopyKeyCopiesAllLines_data()
    {
        QTest::addColumn<QKeySequence>("copyKey");
        // The bindings differ between platforms, so the data rows come from Qt; the check below
        // makes sure that Ctrl+C is among them.
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::Copy);
        QVERIFY(bindings.contains(QKeySequence(Qt::CTRL | Qt::Key_C)));
        for (const QKeySequence &key : bindings)
            QTest::newRow(qPrintable(key.toString())) << key;
    }
    void selectAllThenEveryCopyKeyCopiesAllLines()
    {
        QFETCH(QKeySequence, copyKey);
        // The tab and the empty line must come through the copy unchanged.
        const QStringList lines{QStringLiteral("first\tcolumn"), QString(), QStringLiteral("third")};
        Fixture f(lines);
        QTest::keySequence(&f.view, QKeySequence::SelectAll);
        QTest::keySequence(&f.view, copyKey);
        QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(u'\n'));
    }

    void copyWithoutSelectionLeavesTheClipboard()
    {
        Fixture f({QStringLiteral("text")});
        // init() leaves the clipboard empty, so without this text a copy that overwrote it with
        // nothing would go unnoticed.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        f.view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void selectionFollowsContentChanges()
    {
        Fixture f({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        f.drag(f.gap(0, 3), f.gap(1, 2));
        QCOMPARE(f.view.selectedText(), QStringLiteral("ha\nbe"));

        // The last line grows while another is added after it. Both lie below the selection, which
        // must not change.
        f.source.lines.last() += QStringLiteral(" ray");
        f.append({QStringLiteral("delta")});
        QCOMPARE(f.view.selectedText(), QStringLiteral("ha\nbe"));

        // The selected lines move from 0 and 1 to 2 and 3, so the selection's line numbers have to
        // move along to keep the text.
        f.prepend({QStringLiteral("zero"), QStringLiteral("one")});
        QCOMPARE(f.view.selectedText(), QStringLiteral("ha\nbe"));

        // After reset() old and new lines have no known relation, so the selection goes even
        // though the lines are the same here.
        f.view.reset();
        QVERIFY(!f.view.hasSelection());
        QCOMPARE(f.view.selectedText(), QString());
    }

    void selectionIsPaintedWithThePaletteHighlight()
    {
        Fixture f({QStringLiteral("some output"), QString(), QStringLiteral("more")});
        // Black and white for the rest, so that a pixel of exact red stands for the highlight.
        QPalette palette = f.view.palette();
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Highlight, Qt::red);
        palette.setColor(QPalette::HighlightedText, Qt::white);
        f.view.setPalette(palette);
        const auto red = [](QColor c) { return c == QColor(Qt::red); };
        // Without a selection there must be no red, or finding it later would prove nothing.
        QVERIFY(!hasPixel(f.view.viewport()->grab().toImage(), red));
        // Only the empty line and its break: the break alone must show as selected.
        f.drag(f.gap(1, 0), f.gap(2, 0));
        QCOMPARE(f.view.selectedText(), QStringLiteral("\n"));
        const QImage image = f.view.viewport()->grab().toImage();
        const int lh = f.view.lineHeight();
        // The selected break shows in row 1. The drag ends at column 0 of row 2, so from there
        // down no red may appear.
        QVERIFY(hasPixel(image.copy(0, lh, image.width(), lh), red));
        QVERIFY(!hasPixel(image.copy(0, 2 * lh, image.width(), image.height() - 2 * lh), red));
    }

    void placeholderShowsOnlyWithoutLines()
    {
        Fixture f;
        QPalette palette = f.view.palette();
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::PlaceholderText, Qt::green);
        f.view.setPalette(palette);
        // Loose bounds instead of exact green, because the edges of the glyphs blend with the
        // black background.
        const auto greenish = [](QColor c) { return c.green() > 100 && c.red() < 40 && c.blue() < 40; };
        QVERIFY(!hasPixel(f.view.viewport()->grab().toImage(), greenish));
        f.view.setPlaceholderText(QStringLiteral("No output yet"));
        QVERIFY(hasPixel(f.view.viewport()->grab().toImage(), greenish));
        f.append({QStringLiteral("Server started")});
        QVERIFY(!hasPixel(f.view.viewport()->grab().toImage(), greenish));
    }

    void accessibleInterfaceNamesAndReadsTheText()
    {
        const QStringList lines{QStringLiteral("alpha beta"), QString(), QStringLiteral("gamma")};
        const QString whole = lines.join(u'\n');
        Fixture f(lines);
        f.view.setAccessibleName(QStringLiteral("Minecraft console output"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&f.view);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Minecraft console output"));
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().readOnly);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(whole.size()));
        QCOMPARE(text->text(0, text->characterCount()), whole);
        // The end offset is exclusive: these seven characters are "beta", the two breaks around
        // the empty line, and the "g" of "gamma".
        QCOMPARE(text->text(6, 13), whole.mid(6, 7));

        f.append({QStringLiteral("delta")});
        // Uses the interface obtained before the append, so it has to read the view's present
        // lines and not a copy made earlier.
        QCOMPARE(text->text(0, text->characterCount()), whole + QStringLiteral("\ndelta"));
    }

    // The painted placeholder reaches assistive technology as the area's description while it is shown.
    void accessiblePlaceholderIsTheDescription()
    {
        Fixture f;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&f.view);
        QCOMPARE(accessible->text(QAccessible::Description), QString());
        f.view.setPlaceholderText(QStringLiteral("Waiting for output"));
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Waiting for output"));
        f.append({QStringLiteral("Server started")});
        QCOMPARE(accessible->text(QAccessible::Description), QString());
        // Once the view is empty again, the placeholder has to come back without being set a
        // second time.
        f.source.lines.clear();
        f.view.reset();
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Waiting for output"));
    }

    void accessibleSelectionMatchesTheView()
    {
        Fixture f({QStringLiteral("alpha beta"), QStringLiteral("gamma")});
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&f.view)->textInterface();
        int start = -1;
        int end = -1;
        QCOMPARE(text->selectionCount(), 0);

        f.drag(f.gap(0, 6), f.gap(1, 2));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        // A line break counts as one character: "alpha beta" has 10 and its break is at 10, so
        // "gamma" starts at 11 and its column 2 is offset 13.
        QCOMPARE(std::pair(start, end), std::pair(6, 13));

        // Now the other way round: a selection made through the interface must show in the view.
        // Offsets 2 to 8 are "pha be".
        text->setSelection(0, 2, 8);
        QCOMPARE(f.view.selectedText(), QStringLiteral("pha be"));
        text->removeSelection(0);
        QVERIFY(!f.view.hasSelection());
    }

    void accessibleGeometryRoundTrips()
    {
        Fixture f({QStringLiteral("alpha beta"), QStringLiteral("gamma")});
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&f.view)->textInterface();
        // The first character, the last of "alpha", the first of the second line, and the last of
        // the text.
        for (int offset : {0, 4, 11, 15}) {
            const QRect cell = text->characterRect(offset);
            QVERIFY(!cell.isEmpty());
            // The centre is asked because a point on the edge of a cell could belong to its
            // neighbour.
            QCOMPARE(text->offsetAtPoint(cell.center()), offset);
        }
    }

    // The view answers from the lines around the offset; that must agree with asking the whole text.
    void accessibleBoundariesAgreeWithTheWholeText_data()
    {
        QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
        QTest::addColumn<int>("offset");
        const QList<std::pair<const char *, QAccessible::TextBoundaryType>> boundaries{
            {"char", QAccessible::CharBoundary}, {"word", QAccessible::WordBoundary},
            {"sentence", QAccessible::SentenceBoundary}, {"line", QAccessible::LineBoundary},
            {"paragraph", QAccessible::ParagraphBoundary}};
        // Line breaks are at 16, 17 (after the empty line) and 34; the text ends at 56.
        for (const auto &[name, boundary] : boundaries) {
            // Covers places inside words, the breaks and the starts of lines after them, the last
            // character (55), the end (56), an offset past the end (60) and -1.
            for (int offset : {0, 7, 16, 17, 18, 30, 34, 35, 50, 55, 56, 60, -1})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(name)).arg(offset)))
                    << boundary << offset;
        }
    }
    void accessibleBoundariesAgreeWithTheWholeText()
    {
        QFETCH(QAccessible::TextBoundaryType, boundary);
        QFETCH(int, offset);
        const QStringList lines{QStringLiteral("Done (3.2s)! For"), QString(), QStringLiteral("help, type help."),
                                QStringLiteral("Steve joined the game")};
        Fixture f(lines);
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&f.view)->textInterface();
        const WholeText reference(lines.join(u'\n'));
        // -1 means the end of the text. The reference is given that end as a number, while the
        // view is asked with -1 itself.
        const int asked = offset == -1 ? reference.characterCount() : offset;
        using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *, int *) const;
        // Calls through these member pointers are still virtual, so one loop reaches the overrides
        // of the view's interface and Qt's own versions in the reference.
        for (Query query : {&QAccessibleTextInterface::textBeforeOffset, &QAccessibleTextInterface::textAtOffset,
                            &QAccessibleTextInterface::textAfterOffset}) {
            // Starts from a value that is no valid offset, so an output set by just one side shows
            // up as a difference.
            int start = -5, end = -5, wantedStart = -5, wantedEnd = -5;
            QString wanted;
            // Qt's own search never returns from the word or sentence at the very end; nothing is there.
            const bool atTheEnd = query == &QAccessibleTextInterface::textAtOffset &&
                                  asked == reference.characterCount() &&
                                  (boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary);
            // The expected answer is given directly here: no text, with both offsets at the end.
            if (atTheEnd)
                wantedStart = wantedEnd = asked;
            else
                wanted = (reference.*query)(asked, boundary, &wantedStart, &wantedEnd);
            QCOMPARE((text->*query)(offset, boundary, &start, &end), wanted);
            QCOMPARE(std::pair(start, end), std::pair(wantedStart, wantedEnd));
        }
    }

    void tonesAndMarksArePainted()
    {
        class Looks final : public ListSource
        {
        public:
            Tone tone(int index) const override { return index == 1 ? Tone::Warning : index == 2 ? Tone::Danger : Tone::Plain; }
            QList<Mark> marks(int index) const override
            {
                // Both marks cover the four letters "MMMM". They differ in the third field, which
                // decides between the CurrentMatch and Match colours checked below.
                return index == 0 ? QList<Mark>{{0, 4, true}} : index == 3 ? QList<Mark>{{0, 4, false}} : QList<Mark>{};
            }
        } source;
        source.lines = {QStringLiteral("MMMM plain"), QStringLiteral("MMMM warn"), QStringLiteral("MMMM error"),
                        QStringLiteral("MMMM found")};
        ConsoleOutputView view;
        view.resize(400, 200);
        view.setSource(&source);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = view.viewport()->grab().toImage();
        // Cuts out the band of one line. Line and row numbers agree because the view is at the top
        // and each line is short enough for one row.
        const auto row = [&](int line) { return image.copy(0, line * view.lineHeight(), image.width(), view.lineHeight()); };
        // Allows a difference of less than 24 in each channel, so slightly blended pixels still
        // count.
        const auto near = [](const QColor &wanted) {
            return [wanted](QColor c) {
                return std::abs(c.red() - wanted.red()) < 24 && std::abs(c.green() - wanted.green()) < 24
                    && std::abs(c.blue() - wanted.blue()) < 24;
            };
        };
        QVERIFY(hasPixel(row(0), near(Theme::CurrentMatch)));
        // The negative checks catch a colour painted in the wrong row, or the two match colours
        // mixed up.
        QVERIFY(!hasPixel(row(0), near(Theme::Danger)));
        QVERIFY(hasPixel(row(1), near(Theme::Warning)));
        QVERIFY(hasPixel(row(2), near(Theme::Danger)));
        QVERIFY(!hasPixel(row(2), near(Theme::Match)));
        QVERIFY(hasPixel(row(3), near(Theme::Match)));
        QVERIFY(!hasPixel(row(3), near(Theme::CurrentMatch)));
    }
};

// Creates the application object that widgets and the clipboard need, then runs the test slots.
// The moc file is included below because the class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(ConsoleOutputViewTest)
#include "tst_ConsoleOutputView.moc"
