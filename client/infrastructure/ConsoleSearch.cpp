/*
 * Searches a ConsoleLineStore in slices driven by a zero-delay timer and keeps the matches sorted
 * by line id and column. The searched lines form one range that starts empty at the end of the
 * text: step() extends it down over new lines first, then up towards the oldest. linesAppended()
 * and linesPrepended() shift the ids' base and take a line whose text may have changed out of the
 * range, so a later step reads it again. Both read the store's line count, so they must be called
 * after the store has changed.
 */
#include "ConsoleSearch.h"

#include "Clock.h"
#include "ConsoleLineStore.h"

#include <QElapsedTimer>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// How often a step looks at the time it has taken.
constexpr int LinesBetweenTimeChecks = 64;

} // namespace

ConsoleSearch::ConsoleSearch(Clock &clock, QObject *parent, int linesPerStep)
    : QObject(parent), m_timer(clock.createTimer(this)), m_linesPerStep(std::max(1, linesPerStep))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        if (step())
            schedule();
    });
}

void ConsoleSearch::setLines(const ConsoleLineStore *lines)
{
    m_lines = lines;
    // Anchors at the last line, so the match nearest the end becomes current. Without lines the
    // anchor is -1 and nothing is searched.
    restart(int(endId() - m_firstId) - 1);
}

void ConsoleSearch::find(const QString &text, bool caseSensitive, int anchorLine)
{
    m_text = text;
    m_caseSensitive = caseSensitive;
    restart(anchorLine);
}

qint64 ConsoleSearch::endId() const
{
    return m_firstId + (m_lines ? m_lines->lineCount() : 0);
}

// Ids start again at 0, so the anchor's line index serves as its id. m_firstId must be reset
// before endId() is read, as the end is counted from it.
void ConsoleSearch::restart(int anchorLine)
{
    m_found.clear();
    m_current.reset();
    m_firstId = 0;
    m_knownLines = endId();
    m_low = m_high = endId();
    m_anchorId = anchorLine;
    schedule();
    Q_EMIT changed();
}

void ConsoleSearch::linesAppended(int droppedFront)
{
    // m_knownLines still holds the count from before the change, which is the only way to tell
    // which line used to be last.
    const qint64 lastOld = m_firstId + m_knownLines - 1;
    m_firstId += droppedFront;
    while (!m_found.empty() && m_found.front().id < m_firstId)
        m_found.pop_front();
    // When lines the search had not reached are dropped, both bounds move up to the first line
    // still held.
    m_low = std::max(m_low, m_firstId);
    m_high = std::max(m_high, m_low);
    // The line that was last may have grown: it is searched again.
    if (lastOld >= m_firstId && m_high > lastOld) {
        while (!m_found.empty() && m_found.back().id >= lastOld)
            m_found.pop_back();
        m_high = lastOld;
        m_low = std::min(m_low, m_high);
    }
    m_knownLines = endId() - m_firstId;
    if (m_current && !currentIndex()) {
        // Gone with its line; the nearest that is left takes its place without moving the reader.
        m_current.reset();
        if (!m_found.empty())
            m_current = m_found.front();
    }
    schedule();
    Q_EMIT changed();
}

// Ids of held lines stay as they are and the new lines get lower ones, below m_low, so the upward
// search reaches them in its normal course.
void ConsoleSearch::linesPrepended(int count)
{
    const qint64 oldFirst = m_firstId;
    m_firstId -= count;
    // The old first line now begins with the end of what was put in front: it is searched again.
    if (m_low <= oldFirst && oldFirst < m_high) {
        while (!m_found.empty() && m_found.front().id == oldFirst)
            m_found.pop_front();
        m_low = oldFirst + 1;
        if (m_current && m_current->id == oldFirst)
            m_current.reset();
    }
    m_knownLines = endId() - m_firstId;
    schedule();
    Q_EMIT changed();
}

bool ConsoleSearch::isComplete() const
{
    // An empty text counts as complete, which also keeps scanLine() from being called with one:
    // its loop advances by the text's length and would not end.
    return m_text.isEmpty() || !m_lines || (m_low <= m_firstId && m_high >= endId());
}

bool ConsoleSearch::step()
{
    if (isComplete())
        return false;
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 end = endId();
    for (int done = 1; done <= m_linesPerStep; ++done) {
        // New lines first: they are few, and the reader is likely looking at them.
        if (m_high < end)
            scanLine(m_high++, false);
        else if (m_low > m_firstId)
            scanLine(--m_low, true);
        else
            break;
        // The clock is read once every 64 lines, so a slice can run somewhat past the budget
        // before it stops.
        if (done % LinesBetweenTimeChecks == 0 && elapsed.elapsed() >= StepBudgetMs)
            break;
    }
    chooseCurrent();
    Q_EMIT changed();
    return !isComplete();
}

// Searches the display text, so a log time is found as it is shown. Matches do not overlap: "aa"
// in "aaaa" is found at columns 0 and 2.
void ConsoleSearch::scanLine(qint64 id, bool atFront)
{
    const QString line = m_lines->displayLine(int(id - m_firstId));
    const Qt::CaseSensitivity sensitivity = m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QVarLengthArray<int, 8> columns;
    for (qsizetype at = line.indexOf(m_text, 0, sensitivity); at >= 0;
         at = line.indexOf(m_text, at + m_text.size(), sensitivity))
        columns.append(int(at));
    // Pushing to the front reverses the order, so columns 3 and 10 go in as 10, then 3, to stand
    // ascending.
    if (atFront) {
        for (auto column = columns.crbegin(); column != columns.crend(); ++column)
            m_found.push_front({id, *column});
    } else {
        for (int column : columns)
            m_found.push_back({id, column});
    }
}

void ConsoleSearch::chooseCurrent()
{
    if (m_current || m_found.empty())
        return;
    // Every line from the anchor up is searched once the search has passed it.
    if (m_low <= m_anchorId) {
        const auto after = lowerBound(m_anchorId + 1, 0);
        if (after != m_found.cbegin())
            m_current = *std::prev(after);
    }
    if (!m_current && isComplete())
        m_current = m_found.front();
    if (m_current)
        Q_EMIT currentMoved();
}

std::deque<ConsoleSearch::Found>::const_iterator ConsoleSearch::lowerBound(qint64 id, int column) const
{
    return std::lower_bound(m_found.cbegin(), m_found.cend(), Found{id, column}, [](const Found &a, const Found &b) {
        return a.id < b.id || (a.id == b.id && a.column < b.column);
    });
}

void ConsoleSearch::next()
{
    moveCurrent(1);
}

void ConsoleSearch::previous()
{
    moveCurrent(-1);
}

void ConsoleSearch::moveCurrent(int by)
{
    if (m_found.empty())
        return;
    const int count = this->count();
    // Adding count before the remainder lets a step back wrap: from index 0 of 5, (0 - 1 + 5) % 5
    // = 4. Without a current match, next() takes the first and previous() the last.
    if (const auto index = currentIndex())
        m_current = m_found[size_t((*index + by + count) % count)];
    else
        m_current = by > 0 ? m_found.front() : m_found.back();
    Q_EMIT currentMoved();
    Q_EMIT changed();
}

// The current match is kept by id and column, not by position, since matches found further up
// shift every position. It has no index once its match has left m_found.
std::optional<int> ConsoleSearch::currentIndex() const
{
    if (!m_current)
        return std::nullopt;
    const auto it = lowerBound(m_current->id, m_current->column);
    if (it == m_found.cend() || it->id != m_current->id || it->column != m_current->column)
        return std::nullopt;
    return int(it - m_found.cbegin());
}

std::optional<ConsoleSearch::Match> ConsoleSearch::current() const
{
    if (!currentIndex())
        return std::nullopt;
    return Match{int(m_current->id - m_firstId), m_current->column, int(m_text.size())};
}

QList<ConsoleSearch::Match> ConsoleSearch::matchesOn(int line) const
{
    QList<Match> matches;
    const qint64 id = m_firstId + line;
    for (auto it = lowerBound(id, 0); it != m_found.cend() && it->id == id; ++it)
        matches.append({line, it->column, int(m_text.size())});
    return matches;
}

QString ConsoleSearch::countText() const
{
    if (m_text.isEmpty())
        return QString();
    // The ellipsis shows that the count may still grow.
    const QString more = isComplete() ? QString() : QStringLiteral("…");
    if (m_found.empty())
        return isComplete() ? tr("No matches") : tr("Searching…");
    if (const auto index = currentIndex())
        return tr("%1 of %2").arg(*index + 1).arg(count()) + more;
    return (count() == 1 ? tr("1 match") : tr("%1 matches").arg(count())) + more;
}

// Each slice runs from its own timer event, so other events are handled in between. A timer
// already running is left alone, as one slice covers all changes made until then.
void ConsoleSearch::schedule()
{
    if (!isComplete() && !m_timer->isActive())
        m_timer->start(0);
}
