/*
 * Shows the lines of a LineSource as fixed-width text wrapped to the viewport, with selection,
 * marks and a text interface for assistive technology. ConsoleLayout keeps cumulative row counts,
 * so a row is mapped to its line by binary search and painting reads just the lines in the exposed
 * area. The owner changes the source first and then calls linesAppended(), linesPrepended(),
 * linesDropped() or reset(), which bring layout, selection, scroll range and accessibility back in
 * step. m_top, a 64-bit row number, is the real scroll position; the scroll bar follows it, in
 * coarser steps when the rows exceed an int.
 */
#include "ConsoleOutputView.h"

#include "Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

constexpr int DragScrollIntervalMs = 40;

// Rows and characters are counted in 64 bits but Qt's interfaces take int, so a value out of range
// stops at the limit instead of wrapping around.
int toInt(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// The text from one position to another, lines joined by "\n"; columns past a line's end mean its end.
QString textBetween(const LineSource &source, ConsolePosition from, ConsolePosition to)
{
    QString text;
    // A `to` beyond the last line takes in that line to its end, because the test for line ==
    // to.line then never holds.
    const int last = std::min(to.line, source.lineCount() - 1);
    for (int line = from.line; line <= last; ++line) {
        if (line > from.line)
            text += u'\n';
        const QString whole = source.line(line);
        const int length = int(whole.size());
        const int begin = line == from.line ? std::min(from.column, length) : 0;
        const int end = line == to.line ? std::min(to.column, length) : length;
        // A negative length would make mid() run to the end of the line, hence the lower bound of
        // 0. With lines "abc" and "de", from {0, 1} to {1, 1} gives "bc\nd".
        text += QStringView(whole).mid(begin, std::max(0, end - begin));
    }
    return text;
}

// Offsets count characters of the lines joined by "\n". Both directions walk the lines, which is
// fine for the occasional question from assistive technology and never done while painting.
int offsetOf(const LineSource &source, ConsolePosition position)
{
    // Each earlier line counts its characters plus one for its break: with "abc" and "de", {1, 1}
    // is 3 + 1 + 1 = 5.
    qint64 offset = 0;
    for (int line = 0; line < position.line; ++line)
        offset += source.lineLength(line) + 1;
    return toInt(offset + std::min(position.column, source.lineLength(position.line)));
}

ConsolePosition positionOf(const LineSource &source, int offset)
{
    const int lines = source.lineCount();
    for (int line = 0; line < lines; ++line) {
        const int length = source.lineLength(line);
        if (offset <= length || line == lines - 1)
            return {line, std::clamp(offset, 0, length)};
        offset -= length + 1;
    }
    return {};
}

enum class KeyCommand { None, Copy, SelectAll, Find, Top, Bottom };

// Both event() and keyPressEvent() ask here, so the keys claimed ahead of shortcuts are the same
// ones that are acted on later. A new command therefore needs a case in keyPressEvent() as well.
KeyCommand commandFor(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return KeyCommand::Copy;
    if (event->matches(QKeySequence::SelectAll))
        return KeyCommand::SelectAll;
    if (event->matches(QKeySequence::Find))
        return KeyCommand::Find;
    // Home and End go to the ends with or without Ctrl: there is no caret to move along a line.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad flag was masked out so that Home and End on the keypad count too. With Shift, Alt
    // or Meta held the key is left to the base class.
    if (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)
        return KeyCommand::None;
    if (event->key() == Qt::Key_Home)
        return KeyCommand::Top;
    if (event->key() == Qt::Key_End)
        return KeyCommand::Bottom;
    return KeyCommand::None;
}

} // namespace

// Rounds up, and gives an empty line a row of its own: at 80 columns the lengths 0, 80 and 81 take
// 1, 1 and 2 rows. The column count must not be zero; rebuild() keeps m_columns at 1 or more.
int ConsoleLayout::rowsFor(int length, int columns)
{
    return std::max(1, length / columns + (length % columns != 0 ? 1 : 0));
}

// Measures all lines anew, with row ends counted from zero again, so m_droppedRows has to be
// cleared along with them. A null source leaves the layout empty but still stores the columns.
void ConsoleLayout::rebuild(const LineSource *source, int columns)
{
    m_columns = std::max(1, columns);
    m_rowEnds.clear();
    m_lengths.clear();
    m_droppedRows = 0;
    m_lengthTotal = 0;
    if (source)
        measureFrom(*source, 0);
}

// Returns the index of the first line that was measured, which tells the caller how far up the
// text may have changed. With 5 lines known and a new one at index 5, the line at index 4 is
// measured again together with the new one, and 4 is returned.
int ConsoleLayout::append(const LineSource &source, int firstNewIndex)
{
    const int measured = lineCount();
    // A change among the lines already measured, or a source that has become shorter, makes the
    // stored row ends useless, so everything is measured again.
    if (firstNewIndex < measured || source.lineCount() < measured) {
        rebuild(&source, m_columns);
        return 0;
    }
    // The last known line may have grown since it was measured. Its length leaves the total before
    // its entry goes, since measureFrom() adds both back.
    if (measured > 0) {
        m_lengthTotal -= m_lengths.back();
        m_rowEnds.pop_back();
        m_lengths.pop_back();
    }
    const int first = std::max(0, measured - 1);
    measureFrom(source, first);
    return first;
}

qint64 ConsoleLayout::dropFront(int count)
{
    count = std::clamp(count, 0, lineCount());
    if (count == 0)
        return 0;
    // Starts at the count because each dropped line takes its line break along.
    qint64 characters = count;
    for (auto it = m_lengths.begin(); it != m_lengths.begin() + count; ++it)
        characters += *it;
    // The remaining row ends are not rewritten; only the offset grows. With ends 2, 3 and 7 and
    // one line dropped, the offset becomes 2, and the ends 3 and 7 now stand for rows 1 and 5. The
    // value must be read before its entry is erased.
    m_droppedRows = m_rowEnds[size_t(count) - 1];
    m_rowEnds.erase(m_rowEnds.begin(), m_rowEnds.begin() + count);
    m_lengths.erase(m_lengths.begin(), m_lengths.begin() + count);
    // m_lengthTotal holds no line breaks, so they are taken out of the figure again.
    m_lengthTotal -= characters - count;
    // With every line gone there is no line break after the last one dropped.
    return m_lengths.empty() ? characters - 1 : characters;
}

void ConsoleLayout::measureFrom(const LineSource &source, int first)
{
    // Row ends go on counting the rows dropped earlier, so when no line is left the count resumes
    // from m_droppedRows rather than from zero.
    qint64 rows = m_rowEnds.empty() ? m_droppedRows : m_rowEnds.back();
    const int count = source.lineCount();
    for (int line = first; line < count; ++line) {
        const int length = source.lineLength(line);
        rows += rowsFor(length, m_columns);
        m_rowEnds.push_back(rows);
        m_lengths.push_back(quint32(length));
        m_lengthTotal += length;
    }
}

// The line holding a row is the first whose end lies beyond it: with ends 2, 3 and 7, row 1 finds
// index 0 and row 2 finds index 1. Rows past the text give the last line. An empty layout would
// give -1, so callers test lineCount() first.
int ConsoleLayout::lineAtRow(qint64 row) const
{
    const auto after = std::upper_bound(m_rowEnds.begin(), m_rowEnds.end(), row + m_droppedRows);
    return int(std::min<qint64>(after - m_rowEnds.begin(), lineCount() - 1));
}

qint64 ConsoleLayout::characterCount() const
{
    // Breaks stand between lines but not after the last: lengths 3 and 2 make 5 + 1 = 6. This has
    // to agree with offsetOf() and textBetween().
    return m_lengthTotal + std::max(0, lineCount() - 1);
}

// Read-only multi-line text for assistive technology, built from the source when asked.
class ConsoleOutputAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ConsoleOutputAccessible(ConsoleOutputView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Qt tries a factory with the object's own class name and then with those of its base classes,
    // so the name is compared too. Null tells Qt to look further.
    static QAccessibleInterface *create(const QString &className, QObject *object)
    {
        auto *view = qobject_cast<ConsoleOutputView *>(object);
        if (view && className == QLatin1String(ConsoleOutputView::staticMetaObject.className()))
            return new ConsoleOutputAccessible(view);
        return nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is the second base class and lies at another address than the object
        // itself, so the cast must be explicit before the pointer becomes void.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The placeholder is painted in place of the lines, so while there are none it describes the area.
    QString text(QAccessible::Text type) const override
    {
        const QString placeholder = view()->shownPlaceholder();
        if (type == QAccessible::Description && !placeholder.isEmpty())
            return placeholder;
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The role given to the constructor is editable text; this state is what says that the
        // text cannot be changed.
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Both offsets are already 0 here, so the caller reads defined values even when there is
        // no such selection.
        if (selectionIndex != 0 || !view()->hasSelection())
            return;
        *startOffset = offsetOf(source(), view()->m_selection.start());
        *endOffset = offsetOf(source(), view()->m_selection.end());
    }

    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }

    // One selection only, so adding one replaces it.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            view()->clearSelection();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0 && hasLines())
            view()->select(positionOf(source(), startOffset), positionOf(source(), endOffset));
    }

    // There is no caret; the moving end of the selection stands for the cursor, even while the
    // selection is empty.
    int cursorPosition() const override { return hasLines() ? offsetOf(source(), view()->m_selection.cursor()) : 0; }

    void setCursorPosition(int position) override
    {
        if (!hasLines())
            return;
        const ConsolePosition at = positionOf(source(), position);
        // An empty selection at the position serves as the cursor. Scrolling to it counts as
        // scrolling by the reader, so userScrolled() is sent if the view moves.
        view()->select(at, at);
        view()->scrollToShowByUser(at.line);
    }

    QString text(int startOffset, int endOffset) const override
    {
        // Qt's default boundary search reads the text through this method and characterCount().
        // While nearLines() has an excerpt set, both answer for the excerpt alone, with offsets
        // counted from its start.
        if (m_nearText)
            return m_nearText->mid(startOffset, endOffset - startOffset);
        if (!hasLines() || startOffset >= endOffset)
            return QString();
        return textBetween(source(), positionOf(source(), startOffset), positionOf(source(), endOffset));
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return nearLines(offset, startOffset, endOffset, [&](int local) {
            return QAccessibleTextInterface::textBeforeOffset(local, type, startOffset, endOffset);
        });
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return nearLines(offset, startOffset, endOffset, [&](int local) {
            return QAccessibleTextInterface::textAfterOffset(local, type, startOffset, endOffset);
        });
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        // Qt's search for the word or sentence at the very end of a text never returns.
        const int end = characterCount();
        // An offset of -1 means the end of the text, as it does in nearLines(). Both forms get an
        // empty range at the end without any search.
        if ((offset == -1 || offset == end) &&
            (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary)) {
            *startOffset = *endOffset = end;
            return QString();
        }
        return nearLines(offset, startOffset, endOffset, [&](int local) {
            return QAccessibleTextInterface::textAtOffset(local, type, startOffset, endOffset);
        });
    }

    int characterCount() const override
    {
        return m_nearText ? int(m_nearText->size()) : toInt(view()->m_layout.characterCount());
    }

    QRect characterRect(int offset) const override
    {
        if (!hasLines())
            return QRect();
        // cellRect() works in viewport coordinates, whereas assistive technology deals in screen
        // coordinates.
        const QRect cell = view()->cellRect(positionOf(source(), offset));
        return QRect(view()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        if (!hasLines() || !view()->viewport()->rect().contains(local))
            return -1;
        // Asks for the character under the point, not for the boundary nearest to it, which could
        // belong to the next character.
        return offsetOf(source(), view()->positionAt(local, ConsoleOutputView::Pick::Character));
    }

    void scrollToSubstring(int startIndex, int) override
    {
        if (hasLines())
            view()->scrollToShowByUser(positionOf(source(), startIndex).line);
    }

    // One font and one colour throughout: a single run without attributes.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    ConsoleOutputView *view() const { return static_cast<ConsoleOutputView *>(widget()); }
    // Valid only while a source is set, which hasLines() tests.
    const LineSource &source() const { return *view()->m_source; }
    bool hasLines() const { return view()->m_source && view()->m_layout.lineCount() > 0; }

    // Qt's boundary search reads the whole text, far too much to build for every question. Whole
    // lines around the offset give the same boundaries (a line break always separates), so the
    // search runs on those, and on twice as many lines whenever it ran into a cut edge.
    template <typename Search>
    QString nearLines(int offset, int *startOffset, int *endOffset, Search search) const
    {
        if (offset == -1) // by convention the end of the text
            offset = characterCount();
        else if (offset == -2) // by convention the cursor
            offset = cursorPosition();
        if (!hasLines() || offset < 0 || offset > characterCount()) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        const int lines = source().lineCount();
        const ConsolePosition at = positionOf(source(), offset);
        for (qint64 reach = 1;; reach *= 2) {
            const int first = int(std::max<qint64>(0, at.line - reach));
            const int last = int(std::min<qint64>(lines - 1, at.line + reach));
            // The offset of the excerpt's first character, used to translate the question into the
            // excerpt and the answer back out of it.
            const int nearStart = offsetOf(source(), {first, 0});
            m_nearText = textBetween(source(), {first, 0}, {last, source().lineLength(last)});
            const QString found = search(offset - nearStart);
            // A result that touches an edge of the excerpt may continue beyond it, unless that
            // edge is a real end of the text. A negative start means that nothing was found in
            // this excerpt.
            const bool cut = *startOffset < 0 || (first > 0 && *startOffset == 0) ||
                             (last < lines - 1 && *endOffset == int(m_nearText->size()));
            // Must be cleared before returning or trying again, or later calls of text() and
            // characterCount() would still answer for the excerpt.
            m_nearText.reset();
            // Once the excerpt covers all lines there is nothing left to widen, so the result
            // stands and the loop ends.
            if (cut && (first > 0 || last < lines - 1))
                continue;
            // Bounds found in the excerpt are moved back to offsets in the whole text; a -1 for
            // "none" stays as it is.
            for (int *bound : {startOffset, endOffset}) {
                if (*bound >= 0)
                    *bound += nearStart;
            }
            return found;
        }
    }

    // Set only during a search in nearLines(). It is mutable because the query methods of the
    // interface are const.
    mutable std::optional<QString> m_nearText;
};

ConsoleOutputView::ConsoleOutputView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // A local static is initialised once, so the factory is installed with the first view and not
    // again with later ones.
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(&ConsoleOutputAccessible::create);
        return true;
    }();
    Q_UNUSED(accessibleFactoryInstalled)

    setFocusPolicy(Qt::StrongFocus);
    // Always shown, so that its appearing never narrows the text and wraps it anew.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    // Handles moves of the bar made by the reader. Changes made by the view itself are left out
    // through m_scrollingItself; otherwise a bar value rounded to whole steps would overwrite the
    // exact m_top, and arriving text would be reported as userScrolled().
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_scrollingItself)
            return;
        // The last step of a scaled bar may fall short of the end, so its maximum means the end.
        m_top = value >= verticalScrollBar()->maximum() ? maxTop() : std::min(maxTop(), value * m_rowsPerStep);
        viewport()->update();
        Q_EMIT userScrolled();
    });
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    relayout();
}

void ConsoleOutputView::setSource(const LineSource *source)
{
    // Only the pointer is kept, so the source must stay alive while it is set here. Null empties
    // the view.
    m_source = source;
    reset();
}

void ConsoleOutputView::linesAppended(int firstNewIndex)
{
    if (!m_source)
        return;
    // These describe the text before the change and must be read before append() alters the
    // layout; notifyAppended() needs them to tell what was added and where.
    const int oldLineCount = m_layout.lineCount();
    const qint64 oldCharacterCount = m_layout.characterCount();
    const int oldLastLineLength = m_layout.lastLineLength();
    const int firstChanged = m_layout.append(*m_source, firstNewIndex);
    updateScrollRange();
    // Rows above the first changed line keep their text, so only what lies below is repainted.
    const int changedTop = std::max(0, rowTop(m_layout.firstRowOf(firstChanged)));
    if (changedTop < viewport()->height())
        viewport()->update(0, changedTop, viewport()->width(), viewport()->height() - changedTop);
    // append() returns the former last line when the text grew at its end. After measuring
    // everything anew it returns 0, which with two or more lines known is a different line, and
    // then no insertion is announced.
    if (firstChanged == std::max(0, oldLineCount - 1))
        notifyAppended(oldCharacterCount, oldLineCount, oldLastLineLength);
    notifyPlaceholder();
}

// Row ends are cumulative, so lines put in front shift all of them and the layout is rebuilt. The
// selection moves along with its text, but m_top keeps its row number, so a caller that wants the
// same text in view has to set the row.
void ConsoleOutputView::linesPrepended(int count)
{
    m_layout.rebuild(m_source, m_layout.columns());
    m_selection.shiftLines(count);
    updateScrollRange();
    viewport()->update();
}

void ConsoleOutputView::linesDropped(int count)
{
    count = std::min(count, m_layout.lineCount());
    if (count <= 0)
        return;
    const qint64 rowsBefore = m_layout.rowCount();
    const qint64 characters = m_layout.dropFront(count);
    m_selection.shiftLines(-count);
    // Moves the top up by the rows that went, so the same text stays in view. With m_top at 10,
    // dropping 4 rows gives 6; dropping 12 gives 0, the new start of the text.
    m_top = std::max<qint64>(0, m_top - (rowsBefore - m_layout.rowCount()));
    updateScrollRange();
    viewport()->update();
    notifyDropped(characters);
    notifyPlaceholder();
}

void ConsoleOutputView::reset()
{
    m_layout.rebuild(m_source, m_layout.columns());
    // Comes after the rebuild, because clearing a selection may send an accessibility event that
    // works out offsets in the new lines.
    select({}, {});
    updateScrollRange();
    viewport()->update();
    notifyPlaceholder();
}

void ConsoleOutputView::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    if (m_layout.lineCount() == 0)
        viewport()->update();
    notifyPlaceholder();
}

QString ConsoleOutputView::shownPlaceholder() const
{
    return m_layout.lineCount() == 0 ? m_placeholder : QString();
}

int ConsoleOutputView::visibleRows() const
{
    // A row cut off at the bottom does not count: 205 pixels at 20 per row are 10 rows. The
    // minimum of 1 also serves a viewport lower than a row.
    return std::max(1, viewport()->height() / m_lineHeight);
}

qint64 ConsoleOutputView::maxTop() const
{
    // The top row that puts the last row at the bottom of the view, or 0 when all rows fit.
    return std::max<qint64>(0, m_layout.rowCount() - visibleRows());
}

void ConsoleOutputView::setTopRow(qint64 row)
{
    // A move by the program: unlike reveal(), it does not send userScrolled().
    scrollTo(row, false);
}

void ConsoleOutputView::scrollToEnd()
{
    scrollTo(maxTop(), false);
}

qint64 ConsoleOutputView::distanceFromBottom() const
{
    // In pixels: with 100 rows, 10 of them visible and the top at row 80, 10 rows of 20 pixels
    // remain, which is 200.
    return std::max<qint64>(0, m_layout.rowCount() - m_top - visibleRows()) * m_lineHeight;
}

int ConsoleOutputView::firstVisibleLine() const
{
    return m_layout.lineCount() == 0 ? 0 : m_layout.lineAtRow(m_top);
}

int ConsoleOutputView::lastVisibleLine() const
{
    // Where the text ends above the bottom edge, lineAtRow() falls back to the last line.
    return m_layout.lineCount() == 0 ? 0 : m_layout.lineAtRow(m_top + visibleRows() - 1);
}

void ConsoleOutputView::reveal(ConsolePosition position)
{
    if (position.line < 0 || position.line >= m_layout.lineCount())
        return;
    // A column at the end of a full line would fall into a row the line does not have: column 80
    // of an 80-character line at 80 columns gives 80 / 80 = 1, which is held to row 0.
    const qint64 row = m_layout.firstRowOf(position.line)
        + std::min(position.column / m_layout.columns(), m_layout.rowsOf(position.line) - 1);
    // A row already in view stays where it is. Otherwise it goes to the middle, leaving lines
    // around it, and scrollTo() corrects the target near either end of the text.
    if (row < m_top || row >= m_top + visibleRows())
        scrollTo(row - visibleRows() / 2, true);
    viewport()->update();
}

void ConsoleOutputView::marksChanged()
{
    viewport()->update();
}

QString ConsoleOutputView::selectedText() const
{
    if (!m_source || m_selection.isEmpty())
        return QString();
    return textBetween(*m_source, m_selection.start(), m_selection.end());
}

void ConsoleOutputView::copy() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ConsoleOutputView::selectAll()
{
    const int lines = m_layout.lineCount();
    if (lines > 0)
        select({0, 0}, {lines - 1, m_source->lineLength(lines - 1)});
}

void ConsoleOutputView::clearSelection()
{
    // Collapses the selection to its cursor instead of resetting it, so a later Shift+click
    // extends from there.
    select(m_selection.cursor(), m_selection.cursor());
}

bool ConsoleOutputView::event(QEvent *event)
{
    // Take our keys before a shortcut of the window on the same keys does.
    if (event->type() == QEvent::ShortcutOverride &&
        commandFor(static_cast<QKeyEvent *>(event)) != KeyCommand::None) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // reaches keyPressEvent().
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void ConsoleOutputView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void ConsoleOutputView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ConsoleOutputView::relayout()
{
    // Keep what the reader looks at: the end if they are at the end, otherwise the line at the top.
    // The scroll bar still has the old range, and so tells whether the end was in view.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    const int topLine = firstVisibleLine();
    // How many rows of a wrapped line lie above the view. It must be read before the rebuild, as
    // m_top counts rows of the old wrapping.
    const qint64 intoTopLine = m_layout.lineCount() == 0 ? 0 : m_top - m_layout.firstRowOf(topLine);

    const QFontMetrics metrics(font());
    // The fraction is kept because a rounding error would add up along the row: 80 cells of 8.4
    // pixels are 672 wide, not 640. The minimum of 1 keeps the divisions by it valid.
    m_advance = std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M')));
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
    const int columns = std::max(1, int(viewport()->width() / m_advance));
    // Rebuilding asks the source for the length of each line, so it is left out when only the
    // height has changed.
    if (columns != m_layout.columns())
        m_layout.rebuild(m_source, columns);
    updateScrollRange();

    // Done after updateScrollRange(), so the targets are checked against the new row count. The
    // top line may now have fewer rows: if the view began 3 rows into it and 2 are left, it begins
    // at the second.
    if (atEnd)
        scrollToEnd();
    else if (m_layout.lineCount() > 0)
        setTopRow(m_layout.firstRowOf(topLine) + std::min<qint64>(intoTopLine, m_layout.rowsOf(topLine) - 1));
    viewport()->update();
}

void ConsoleOutputView::updateScrollRange()
{
    const qint64 top = maxTop();
    // Rows per step of the bar, rounded up so that the range fits an int: a top of INT_MAX gives
    // 1, and INT_MAX + 1 gives 2.
    m_rowsPerStep = std::max<qint64>(1, (top + INT_MAX - 1) / INT_MAX);
    m_top = std::min(m_top, top);
    // Setting the range can change the bar's value, which must not pass for scrolling by the
    // reader. The rollback restores the previous flag, so the nested one in syncScrollBar() does
    // not clear it too early.
    const QScopedValueRollback<bool> itself(m_scrollingItself, true);
    QScrollBar *bar = verticalScrollBar();
    // Rounded up, so the rows left over get a step of their own: 5 rows at 2 per step make a
    // maximum of 3.
    bar->setRange(0, int((top + m_rowsPerStep - 1) / m_rowsPerStep));
    bar->setPageStep(int(std::max<qint64>(1, visibleRows() / m_rowsPerStep)));
    bar->setSingleStep(1);
    syncScrollBar();
}

void ConsoleOutputView::syncScrollBar()
{
    const QScopedValueRollback<bool> itself(m_scrollingItself, true);
    QScrollBar *bar = verticalScrollBar();
    // The end is mapped to the maximum explicitly, since plain division may miss it: 5 / 2 is 2
    // where the maximum is 3. The handler of valueChanged reads the maximum as the end in the same
    // way.
    bar->setValue(m_top >= maxTop() ? bar->maximum() : int(m_top / m_rowsPerStep));
}

void ConsoleOutputView::scrollTo(qint64 top, bool byUser)
{
    // Callers may ask for rows outside the text, as reveal() does near the start. If the limited
    // row is the current one, nothing is repainted and no signal is sent.
    top = std::clamp<qint64>(top, 0, maxTop());
    if (top == m_top)
        return;
    m_top = top;
    syncScrollBar();
    viewport()->update();
    if (byUser)
        Q_EMIT userScrolled();
}

void ConsoleOutputView::scrollToShowByUser(int line)
{
    const qint64 first = m_layout.firstRowOf(line);
    // A line that is only partly in view counts as hidden; its first row then becomes the top row.
    if (first < m_top || first + m_layout.rowsOf(line) > m_top + visibleRows())
        scrollTo(first, true);
}

int ConsoleOutputView::rowTop(qint64 row) const
{
    // In viewport pixels, negative above the top row. The product is formed in 64 bits and limited
    // afterwards, since a row far away would overflow an int.
    return toInt((row - m_top) * m_lineHeight);
}

void ConsoleOutputView::select(ConsolePosition anchor, ConsolePosition cursor)
{
    const bool wasEmpty = m_selection.isEmpty();
    m_selection.set(anchor, cursor);
    // Moving an empty selection changes nothing on screen, so only the new position is stored. If
    // either the old or the new selection has text, the view is repainted and the change
    // announced.
    if (wasEmpty && m_selection.isEmpty())
        return;
    viewport()->update();
    notifySelectionChanged();
}

ConsolePosition ConsoleOutputView::positionAt(const QPoint &viewportPos, Pick pick) const
{
    const int lines = m_layout.lineCount();
    if (lines == 0)
        return {};
    const int y = viewportPos.y();
    // Integer division rounds towards zero, so a point above the viewport needs one more row: at
    // 20 pixels per row, y = -5 gives 0 - 1 = -1, while y = -20 is already -1 without it.
    const qint64 row = m_top + y / m_lineHeight - (y < 0 && y % m_lineHeight != 0 ? 1 : 0);
    if (row < 0)
        return {0, 0};
    // Below the text means its very end, so dragging past the last line selects up to there.
    if (row >= m_layout.rowCount())
        return {lines - 1, m_source->lineLength(lines - 1)};
    const int line = m_layout.lineAtRow(row);
    const int columns = m_layout.columns();
    const qreal cells = viewportPos.x() / m_advance;
    // A boundary is the nearest gap between cells and may lie after the last one; a character is
    // the cell the point is in. With cells 10 pixels wide, x = 17 gives boundary 2 but character
    // 1.
    const int cell = pick == Pick::Boundary ? std::clamp(int(std::lround(cells)), 0, columns)
                                            : std::clamp(int(std::floor(cells)), 0, columns - 1);
    const qint64 column = (row - m_layout.firstRowOf(line)) * columns + cell;
    // To the right of the text the line's end is meant.
    return {line, int(std::min<qint64>(column, m_source->lineLength(line)))};
}

QRect ConsoleOutputView::cellRect(ConsolePosition position) const
{
    const int columns = m_layout.columns();
    // As in reveal(), the end of a full line stays in the line's last row. Its cell then lies just
    // past the last column.
    const int rowInLine = std::min(position.column / columns, m_layout.rowsOf(position.line) - 1);
    const int cell = position.column - rowInLine * columns;
    const int top = rowTop(m_layout.firstRowOf(position.line) + rowInLine);
    return QRectF(cell * m_advance, top, m_advance, m_lineHeight).toAlignedRect();
}

void ConsoleOutputView::keyPressEvent(QKeyEvent *event)
{
    switch (commandFor(event)) {
    case KeyCommand::Copy:
        copy();
        break;
    case KeyCommand::SelectAll:
        selectAll();
        break;
    case KeyCommand::Find:
        Q_EMIT findRequested();
        break;
    case KeyCommand::Top:
        // Goes through the bar, so its valueChanged handler runs and the jump counts as scrolling
        // by the reader, which scrollToEnd() does not.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case KeyCommand::Bottom:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case KeyCommand::None:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ConsoleOutputView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const ConsolePosition at = positionAt(event->position().toPoint());
    // With Shift the old anchor stays and the selection is extended; otherwise anchor and cursor
    // coincide, which clears it.
    select(event->modifiers() & Qt::ShiftModifier ? m_selection.anchor() : at, at);
    m_dragging = true;
    m_dragPos = event->position().toPoint();
}

void ConsoleOutputView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        dragTo(event->position().toPoint());
    else
        QAbstractScrollArea::mouseMoveEvent(event);
}

void ConsoleOutputView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // Without this the text would go on scrolling after the button is released outside the view.
    m_dragScroll.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Where the platform has a selection clipboard, as X11 does, the text can be pasted with the
    // middle button without being copied first.
    if (clipboard->supportsSelection() && hasSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ConsoleOutputView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_layout.lineCount() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // With dragging off, moving the mouse before the release does not alter the word just
    // selected.
    m_dragging = false;
    const ConsolePosition at = positionAt(event->position().toPoint(), Pick::Character);
    const QString text = m_source->line(at.line);
    const auto inWord = [&text](int index) {
        const QChar c = text.at(index);
        return c.isLetterOrNumber() || c == u'_';
    };
    // To the right of the text the column equals the length and there is no character to test.
    // Such a click, or one on anything but a word, leaves the selection alone.
    if (at.column >= text.size() || !inWord(at.column))
        return;
    int from = at.column;
    while (from > 0 && inWord(from - 1))
        --from;
    // `to` is exclusive: in "run foo_1 ok" a double click on column 5 selects from 4 to 9.
    int to = at.column + 1;
    while (to < text.size() && inWord(to))
        ++to;
    select({at.line, from}, {at.line, to});
}

void ConsoleOutputView::dragTo(const QPoint &viewportPos)
{
    m_dragPos = viewportPos;
    select(m_selection.anchor(), positionAt(viewportPos));
    // A pointer resting outside sends no more move events, so a timer carries on the scrolling. A
    // running timer is not started again, as that would put off its next tick with each move.
    const bool outside = viewportPos.y() < 0 || viewportPos.y() >= viewport()->height();
    if (outside && !m_dragScroll.isActive())
        m_dragScroll.start(DragScrollIntervalMs, this);
    else if (!outside)
        m_dragScroll.stop();
}

void ConsoleOutputView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_dragScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The further past the edge the pointer is, the faster the text follows it.
    const int y = m_dragPos.y();
    // At least one row per tick, even one pixel past the edge. With rows of 20 pixels and a height
    // of 400, y = 465 gives 65 / 20 = 3 rows down and y = -5 gives one row up.
    const int rows = y < 0 ? std::min(-1, y / m_lineHeight) : std::max(1, (y - viewport()->height()) / m_lineHeight);
    scrollTo(m_top + rows, true); // the reader is dragging it along
    // The text has moved under the resting pointer, so the end of the selection is worked out
    // again.
    dragTo(m_dragPos);
}

void ConsoleOutputView::contextMenuEvent(QContextMenuEvent *event)
{
    // On the heap and not run modally: the view may be destroyed while the menu is open.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto addCommand = [menu, this](const QString &text, QKeySequence::StandardKey key, bool enabled,
                                         auto slot) {
        QAction *action = menu->addAction(text);
        action->setShortcut(key);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    addCommand(tr("Copy"), QKeySequence::Copy, hasSelection(), &ConsoleOutputView::copy);
    addCommand(tr("Select All"), QKeySequence::SelectAll, m_layout.lineCount() > 0, &ConsoleOutputView::selectAll);
    menu->popup(event->globalPos());
}

void ConsoleOutputView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (m_layout.lineCount() == 0) {
        paintPlaceholder(painter);
        return;
    }
    painter.setFont(font());
    qint64 row = m_top + event->rect().top() / m_lineHeight;
    // The end is exclusive, hence the added 1: bottom() is the last pixel row inside the area.
    const qint64 endRow = std::min(m_layout.rowCount(), m_top + event->rect().bottom() / m_lineHeight + 1);
    // The first line may begin above the exposed area; row - firstRow then picks the wrapped row
    // to start with. Text, tone and marks are fetched once per line, however many rows it takes.
    for (int line = m_layout.lineAtRow(row); row < endRow; ++line) {
        const QString text = m_source->line(line);
        const LineLook look{m_source->tone(line), m_source->marks(line)};
        const qint64 firstRow = m_layout.firstRowOf(line);
        const qint64 lineEnd = std::min(firstRow + m_layout.rowsOf(line), endRow);
        for (; row < lineEnd; ++row)
            paintRow(painter, text, look, line, int(row - firstRow), rowTop(row));
    }
}

void ConsoleOutputView::paintPlaceholder(QPainter &painter) const
{
    if (m_placeholder.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
}

void ConsoleOutputView::fillCells(QPainter &painter, int from, int to, int rowFrom, int rowTo, int y,
                                  const QColor &color) const
{
    // Callers pass columns of the whole line, and only the part inside this row is filled. In the
    // row from 80 to 160, a mark from 70 to 90 colours columns 80 to 90, which are cells 0 to 9.
    from = std::clamp(from, rowFrom, rowTo);
    to = std::clamp(to, rowFrom, rowTo);
    if (from < to)
        painter.fillRect(QRectF((from - rowFrom) * m_advance, y, (to - from) * m_advance, m_lineHeight), color);
}

void ConsoleOutputView::paintRow(QPainter &painter, const QString &text, const LineLook &look, int line,
                                 int rowInLine, int y) const
{
    const int length = int(text.size());
    const int columns = m_layout.columns();
    const int from = rowInLine * columns;
    // Never before `from`, even if the owner changed a line and has not told us yet.
    const int to = std::max(from, int(std::min<qint64>(qint64(from) + columns, length)));
    // Marks are filled first, the selection over them and the text last, so a selected match shows
    // the selection colour and no fill covers a character.
    for (const LineSource::Mark &mark : look.marks)
        fillCells(painter, mark.column, mark.column + mark.length, from, to, y,
                  mark.current ? Theme::CurrentMatch : Theme::Match);
    // Without a selection on this line both stay at `to`, so the first drawCells() call below
    // draws the whole row and the other two draw nothing.
    int selectedFrom = to;
    int selectedTo = to;
    const ConsolePosition start = m_selection.start();
    const ConsolePosition end = m_selection.end();
    if (!m_selection.isEmpty() && line >= start.line && line <= end.line) {
        // A selected line break shows as one cell after the text, so selected empty lines show too.
        const bool lastRow = rowInLine == m_layout.rowsOf(line) - 1;
        // Only the line's last row gets the extra cell, as a wrap is not a line break. For a
        // 3-character line selected into the next, the fill runs to column 4.
        const int rowEnd = lastRow ? std::max(to, length + 1) : to;
        const int lineFrom = line == start.line ? std::min(start.column, length) : 0;
        const int lineTo = line == end.line ? std::min(end.column, length) : length + 1;
        selectedFrom = std::clamp(lineFrom, from, rowEnd);
        selectedTo = std::clamp(lineTo, from, rowEnd);
        fillCells(painter, selectedFrom, selectedTo, from, rowEnd, y, palette().color(QPalette::Highlight));
    }
    // The cell of the line break holds no character, so the text ranges stop at `to`.
    const int textFrom = std::min(selectedFrom, to);
    const int textTo = std::min(selectedTo, to);
    switch (look.tone) {
    case LineSource::Tone::Plain:
        painter.setPen(palette().color(QPalette::Text));
        break;
    case LineSource::Tone::Warning:
        painter.setPen(Theme::Warning);
        break;
    case LineSource::Tone::Danger:
        painter.setPen(Theme::Danger);
        break;
    }
    drawCells(painter, text, from, from, textFrom, y);
    drawCells(painter, text, from, textTo, to, y);
    painter.setPen(palette().color(QPalette::HighlightedText));
    drawCells(painter, text, from, textFrom, textTo, y);
}

void ConsoleOutputView::drawCells(QPainter &painter, const QString &text, int rowStart, int from, int to,
                                  int y) const
{
    // A surrogate pair cut by a row or selection edge is drawn whole with its first half.
    if (from > 0 && from < to && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
        ++from;
    if (to > from && to < text.size() && text.at(to - 1).isHighSurrogate() && text.at(to).isLowSurrogate())
        ++to;
    if (from >= to)
        return;
    QString cells = text.mid(from, to - from);
    // Control characters such as tabs would be drawn with a width of their own and shift what
    // follows, so a space takes their place. The copied text is not affected.
    for (QChar &c : cells) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    // y is the top of the row, whereas drawText() places the baseline, which lies m_ascent lower.
    painter.drawText(QPointF((from - rowStart) * m_advance, y + m_ascent), cells);
}

void ConsoleOutputView::notifyAppended(qint64 oldCharacterCount, int oldLineCount, int oldLastLineLength)
{
    if (!QAccessible::isActive())
        return;
    // The former last line may have grown, so its new tail comes first. If "ab" becomes "abc" and
    // a line "d" follows, the insertion is "c\nd" at offset 2.
    QString inserted = oldLineCount > 0 ? m_source->line(oldLineCount - 1).mid(oldLastLineLength) : QString();
    for (int line = oldLineCount; line < m_layout.lineCount(); ++line) {
        if (line > 0)
            inserted += u'\n';
        inserted += m_source->line(line);
    }
    if (inserted.isEmpty())
        return;
    QAccessibleTextInsertEvent inserting(this, toInt(oldCharacterCount), inserted);
    QAccessible::updateAccessibility(&inserting);
}

void ConsoleOutputView::notifyDropped(qint64 characters)
{
    // Dropping a sole empty line removes no characters, so there is nothing to announce.
    if (!QAccessible::isActive() || characters == 0)
        return;
    // The lines are already gone from the source; the event needs only how much went.
    QAccessibleTextRemoveEvent removing(this, 0, QString(toInt(characters), u' '));
    QAccessible::updateAccessibility(&removing);
}

void ConsoleOutputView::notifyPlaceholder()
{
    const QString shown = shownPlaceholder();
    if (shown == m_describedPlaceholder)
        return;
    // Stored even while accessibility is inactive, so the comparison above is right if it becomes
    // active later.
    m_describedPlaceholder = shown;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent describing(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&describing);
}

void ConsoleOutputView::notifySelectionChanged()
{
    // offsetOf() reads the length of the position's line, so there must be a source with at least
    // one line.
    if (!QAccessible::isActive() || !m_source || m_layout.lineCount() == 0)
        return;
    const bool none = m_selection.isEmpty();
    // -1 for both ends says that nothing is selected; the cursor position is sent in either case.
    QAccessibleTextSelectionEvent selecting(this, none ? -1 : offsetOf(*m_source, m_selection.start()),
                                            none ? -1 : offsetOf(*m_source, m_selection.end()));
    selecting.setCursorPosition(offsetOf(*m_source, m_selection.cursor()));
    QAccessible::updateAccessibility(&selecting);
}
