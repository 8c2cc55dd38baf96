#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <algorithm>
#include <compare>
#include <deque>

#include "LineSource.h"

// A place in the text: a line and a UTF-16 column in it (column == length is the end of the line).
struct ConsolePosition
{
    int line = 0;
    int column = 0;
    friend auto operator<=>(const ConsolePosition &, const ConsolePosition &) = default;
};

// How many wrapped rows each source line takes, kept as running totals so that a row finds its
// line by binary search, new lines at the end cost only their own measuring, and the oldest
// lines can be forgotten without touching the rest.
class ConsoleLayout
{
public:
    static int rowsFor(int length, int columns);

    void rebuild(const LineSource *source, int columns);
    // Lines from firstNewIndex on are new and the one before may have grown; anything else
    // (an index before the end of what was measured, fewer lines than measured) falls back to
    // rebuild(). Returns the first line measured again.
    int append(const LineSource &source, int firstNewIndex);
    // Forgets the first lines; returns the characters they took, with their line breaks.
    qint64 dropFront(int count);

    int columns() const { return m_columns; }
    int lineCount() const { return int(m_lengths.size()); }
    qint64 rowCount() const { return m_rowEnds.empty() ? 0 : m_rowEnds.back() - m_droppedRows; }
    qint64 firstRowOf(int line) const { return line == 0 ? 0 : m_rowEnds[size_t(line) - 1] - m_droppedRows; }
    int rowsOf(int line) const { return rowsFor(int(m_lengths[size_t(line)]), m_columns); }
    // The line holding a row; rows past the end give the last line.
    int lineAtRow(qint64 row) const;
    // Characters in the lines joined by "\n".
    qint64 characterCount() const;
    int lastLineLength() const { return m_lengths.empty() ? 0 : int(m_lengths.back()); }

private:
    void measureFrom(const LineSource &source, int first);

    int m_columns = 1;
    std::deque<qint64> m_rowEnds; // rows up to and including each line, counting forgotten lines too
    std::deque<quint32> m_lengths;
    qint64 m_droppedRows = 0;
    qint64 m_lengthTotal = 0;
};

// The anchor where a selection started and the end that moves; nothing is selected when they meet.
class ConsoleSelection
{
public:
    void set(ConsolePosition anchor, ConsolePosition cursor)
    {
        m_anchor = anchor;
        m_cursor = cursor;
    }
    // Lines put in front (count > 0) or dropped from the front (count < 0); a dropped end moves
    // to the start of the text.
    void shiftLines(int count)
    {
        for (ConsolePosition *end : {&m_anchor, &m_cursor})
            *end = end->line + count < 0 ? ConsolePosition{} : ConsolePosition{end->line + count, end->column};
    }
    bool isEmpty() const { return m_anchor == m_cursor; }
    ConsolePosition anchor() const { return m_anchor; }
    ConsolePosition cursor() const { return m_cursor; }
    ConsolePosition start() const { return std::min(m_anchor, m_cursor); }
    ConsolePosition end() const { return std::max(m_anchor, m_cursor); }

private:
    ConsolePosition m_anchor;
    ConsolePosition m_cursor;
};

// Read-only console output drawn straight from a LineSource: only the rows in view are painted and
// nothing is copied. It scrolls by whole rows, so any amount of output fits the scroll bar's range. Long lines wrap at any character on a grid of monospaced cells, where one
// UTF-16 unit is one cell: tabs and other control characters show as a blank cell, wide (CJK)
// characters are drawn at their own width over one cell, characters outside the BMP take two cells.
class ConsoleOutputView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ConsoleOutputView(QWidget *parent = nullptr);

    // The source must outlive the view or be replaced first; nullptr shows nothing.
    void setSource(const LineSource *source);
    void linesAppended(int firstNewIndex);
    void linesPrepended(int count);
    // The first lines are gone from the source; the rows still in view stay where they are.
    void linesDropped(int count);
    void reset();

    // Shown, and told to assistive technology as the description, while there are no lines.
    void setPlaceholderText(const QString &text);

    int columns() const { return m_layout.columns(); }
    int lineHeight() const { return m_lineHeight; }
    qint64 rowCount() const { return m_layout.rowCount(); }
    // Rows wholly inside the viewport, at least one.
    int visibleRows() const;
    qint64 topRow() const { return m_top; }
    void setTopRow(qint64 row);
    void scrollToEnd();
    qint64 distanceFromBottom() const;
    int firstVisibleLine() const;
    int lastVisibleLine() const;
    // Scrolls, as the reader would, until the place is in view, in the middle when it was not.
    void reveal(ConsolePosition position);
    // The source's marks changed.
    void marksChanged();

    bool hasSelection() const { return !m_selection.isEmpty(); }
    QString selectedText() const;

public Q_SLOTS:
    void copy() const;
    void selectAll();
    void clearSelection();

Q_SIGNALS:
    // The scroll position moved by anything other than this class's own calls and content or
    // size changes: wheel, keys, the scroll bar, dragging a selection past the edge.
    void userScrolled();
    // Ctrl+F: the reader wants to find text in the output.
    void findRequested();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    friend class ConsoleOutputAccessible;

    // Where a point falls: the nearest gap between characters, or the character under it.
    enum class Pick { Boundary, Character };

    void relayout();
    void updateScrollRange();
    qint64 maxTop() const;
    void scrollTo(qint64 top, bool byUser);
    void syncScrollBar();
    QString shownPlaceholder() const;
    void notifyPlaceholder();
    void select(ConsolePosition anchor, ConsolePosition cursor);
    void dragTo(const QPoint &viewportPos);
    ConsolePosition positionAt(const QPoint &viewportPos, Pick pick = Pick::Boundary) const;
    QRect cellRect(ConsolePosition position) const;
    int rowTop(qint64 row) const;
    void scrollToShowByUser(int line);
    void paintPlaceholder(QPainter &painter) const;
    struct LineLook
    {
        LineSource::Tone tone = LineSource::Tone::Plain;
        QList<LineSource::Mark> marks;
    };
    void paintRow(QPainter &painter, const QString &text, const LineLook &look, int line, int rowInLine, int y) const;
    void fillCells(QPainter &painter, int from, int to, int rowFrom, int rowTo, int y, const QColor &color) const;
    void drawCells(QPainter &painter, const QString &text, int rowStart, int from, int to, int y) const;
    void notifyAppended(qint64 oldCharacterCount, int oldLineCount, int oldLastLineLength);
    void notifyDropped(qint64 characters);
    void notifySelectionChanged();

    const LineSource *m_source = nullptr;
    ConsoleLayout m_layout;
    ConsoleSelection m_selection;
    QString m_placeholder;
    QString m_describedPlaceholder; // what assistive technology was last told
    qint64 m_top = 0;               // the first row in view
    qint64 m_rowsPerStep = 1;       // rows per scroll bar unit; more than one only past INT_MAX rows
    qreal m_advance = 1;
    int m_lineHeight = 1;
    int m_ascent = 0;
    bool m_scrollingItself = false;
    bool m_dragging = false;
    QPoint m_dragPos;
    QBasicTimer m_dragScroll;
};
