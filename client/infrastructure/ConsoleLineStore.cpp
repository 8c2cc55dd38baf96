/*
 * Holds console output as UTF-8 bytes in a deque of blocks, with one Line per text line pointing
 * at its bytes and one LogLine per line that starts with a log time. Text comes in through
 * replace(), append() and prepend(), which split it, store it, drop what exceeds the limit and
 * give log lines their moments. Lines and blocks carry ids that stay the same while either end of
 * a deque grows or shrinks, until replace() starts over; an index is the id minus the first id.
 * From construction on there is at least one line, the open last one that append() continues.
 */
#include "ConsoleLineStore.h"

#include "MinecraftTimestamps.h"

#include <QStringTokenizer>

#include <algorithm>
#include <limits>

namespace {

// The usual size of an appended block. A line that may need more gets a block reserved for its
// full bound.
constexpr qsizetype BlockBytes = 1024 * 1024;
// Marks an entry that has no moment yet, so placeFromEnd() sees its first placement as a change
// and does not stop there.
constexpr qint64 Unplaced = std::numeric_limits<qint64>::min();
constexpr qint64 QuarterHourMs = 15 * 60 * 1000;

// The result has at least one piece, which callers rely on when they take front() or back(). "a\n"
// gives "a" and an empty piece, the open last line.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> pieces;
    for (QStringView piece : QStringTokenizer(text, QLatin1Char('\n')))
        pieces.append(piece);
    if (pieces.isEmpty())
        pieces.append(QStringView());
    return pieces;
}

} // namespace

ConsoleLineStore::ConsoleLineStore(const QLocale &locale, int maxLines)
    : m_locale(locale), m_maxLines(std::max(1, maxLines)), m_plainDigits(locale.zeroDigit() == QLatin1String("0"))
{
    replace(QStringView(), 0);
}

// The offset is the block's size before the append, so the Line must be built first. It holds the
// block's id rather than its position, because positions shift when blocks are added or removed in
// front.
ConsoleLineStore::Line ConsoleLineStore::store(QByteArray &block, qint64 blockId, QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    Line line{qint32(blockId), quint32(block.size()), quint32(bytes.size()), quint32(text.size())};
    block.append(bytes);
    return line;
}

// Callers pass three bytes per UTF-16 unit, the most UTF-8 can need: a surrogate pair takes four
// bytes for two units. Checking that bound beforehand keeps an append within the reserved
// capacity.
QByteArray &ConsoleLineStore::blockForAppend(qsizetype bytes)
{
    if (m_blocks.empty() || (m_blocks.back().size() + bytes > BlockBytes && !m_blocks.back().isEmpty())) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(qMax(BlockBytes, bytes));
    }
    return m_blocks.back();
}

QByteArray &ConsoleLineStore::blockForPrepend(qsizetype bytes)
{
    m_blocks.emplace_front();
    m_blocks.front().reserve(bytes);
    // The new front block takes the next lower id, so the ids in existing lines still lead to the
    // same blocks.
    --m_firstBlockId;
    return m_blocks.front();
}

int ConsoleLineStore::replace(QStringView text, qint64 nowMs)
{
    m_blocks.clear();
    m_firstBlockId = 0;
    m_lines.clear();
    m_logLines.clear();
    m_firstId = 0;
    m_dropped = false;
    for (QStringView piece : splitLines(text))
        appendLine(piece);
    // Dropping comes before placing, so no time is worked out for lines that are not kept.
    const int dropped = dropExcess();
    placeFromEnd(nowMs);
    return dropped;
}

void ConsoleLineStore::appendLine(QStringView text)
{
    QByteArray &block = blockForAppend(text.size() * 3);
    m_lines.push_back(store(block, m_firstBlockId + qint64(m_blocks.size()) - 1, text));
    if (MinecraftTimestamps::logLineSeconds(text))
        m_logLines.push_back({idOf(lineCount() - 1), Unplaced, {}});
}

// Stores the whole line anew and points its entry at the new copy. The log entry is removed and
// made again, since the longer text may only now have become a log line.
void ConsoleLineStore::setLastLine(QStringView text)
{
    const int last = lineCount() - 1;
    if (!m_logLines.empty() && m_logLines.back().id == idOf(last))
        m_logLines.pop_back();
    QByteArray &block = blockForAppend(text.size() * 3);
    m_lines.back() = store(block, m_firstBlockId + qint64(m_blocks.size()) - 1, text);
    if (MinecraftTimestamps::logLineSeconds(text))
        m_logLines.push_back({idOf(last), Unplaced, {}});
}

// With "ab" as the open line, appending "c\nd" makes it "abc" and adds "d" as the new open line.
// An empty first piece leaves the open line and its placement untouched.
int ConsoleLineStore::append(QStringView text, qint64 nowMs)
{
    const QList<QStringView> pieces = splitLines(text);
    // The first piece continues the open last line.
    if (!pieces.front().isEmpty())
        setLastLine(rawLine(lineCount() - 1) + pieces.front().toString());
    for (qsizetype i = 1; i < pieces.size(); ++i)
        appendLine(pieces[i]);
    const int dropped = dropExcess();
    placeFromEnd(nowMs);
    return dropped;
}

void ConsoleLineStore::setFirstLine(QStringView text)
{
    if (!m_logLines.empty() && m_logLines.front().id == m_firstId)
        m_logLines.pop_front();
    QByteArray &block = blockForPrepend(text.size() * 3);
    m_lines.front() = store(block, m_firstBlockId, text);
    if (MinecraftTimestamps::logLineSeconds(text))
        m_logLines.push_front({m_firstId, Unplaced, {}});
}

int ConsoleLineStore::prepend(QStringView text, qint64 nowMs)
{
    // It would join lines that were dropped, and would be dropped itself as the oldest.
    if (m_dropped)
        return 0;
    // The chain below must be current before the new lines continue it.
    placeFromEnd(nowMs);
    const QList<QStringView> pieces = splitLines(text);
    // The last piece runs into the old first line.
    setFirstLine(pieces.back().toString() + rawLine(0));
    int frontLogLines = !m_logLines.empty() && m_logLines.front().id == m_firstId ? 1 : 0;
    qsizetype bytes = 0;
    // The last piece is left out, as setFirstLine() has already stored it joined to the old first
    // line.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        bytes += pieces[i].size() * 3;
    QByteArray &block = blockForPrepend(bytes);
    // Runs backwards because each line goes in front of the one before. Ids count down: two lines
    // put before id 0 become -1, then -2, and m_logLines stays sorted.
    for (qsizetype i = pieces.size() - 2; i >= 0; --i) {
        m_lines.push_front(store(block, m_firstBlockId, pieces[i]));
        --m_firstId;
        if (MinecraftTimestamps::logLineSeconds(pieces[i])) {
            m_logLines.push_front({m_firstId, Unplaced, {}});
            ++frontLogLines;
        }
    }
    placeFront(frontLogLines, nowMs);
    // Only now: placeFront() counts the entries just put in front.
    return dropExcess();
}

int ConsoleLineStore::dropExcess()
{
    // The open last line does not count towards the limit. With a limit of 3 and 6 lines held, 6 -
    // 1 - 3 = 2 are dropped, leaving three complete lines and the open one.
    const int excess = lineCount() - 1 - m_maxLines;
    if (excess <= 0)
        return 0;
    m_lines.erase(m_lines.begin(), m_lines.begin() + excess);
    m_firstId += excess;
    while (!m_logLines.empty() && m_logLines.front().id < m_firstId)
        m_logLines.pop_front();
    // Lines go through the blocks in order, so the blocks before the first line's hold nothing kept.
    while (m_firstBlockId < m_lines.front().block) {
        m_blocks.pop_front();
        ++m_firstBlockId;
    }
    m_dropped = true;
    return excess;
}

// Each log line is placed relative to the one below it, and the last relative to nowMs. New
// entries must therefore be at the end, where the walk reaches them before it can stop.
void ConsoleLineStore::placeFromEnd(qint64 nowMs)
{
    qint64 reference = nowMs;
    for (auto it = m_logLines.rbegin(); it != m_logLines.rend(); ++it) {
        const qint64 placed = MinecraftTimestamps::place(reference, secondsOf(*it));
        // An unchanged placement leaves every line above it as it was.
        if (placed == it->placedMs)
            return;
        setPlaced(*it, placed);
        reference = placed;
    }
}

void ConsoleLineStore::placeFront(int prependedLogLines, qint64 nowMs)
{
    const size_t count = size_t(prependedLogLines);
    // The entry just behind the prepended ones is the old first log line, already placed. Without
    // one, the chain starts at nowMs.
    qint64 reference = count < m_logLines.size() ? m_logLines[count].placedMs : nowMs;
    for (size_t i = count; i-- > 0;) {
        setPlaced(m_logLines[i], MinecraftTimestamps::place(reference, secondsOf(m_logLines[i])));
        reference = m_logLines[i].placedMs;
    }
}

// Reads digits without checking them, which holds because an entry exists only for a line
// logLineSeconds() accepted. "[12:34:56]" gives 12 * 3600 + 34 * 60 + 56 = 45296.
int ConsoleLineStore::secondsOf(const LogLine &entry) const
{
    // A log line begins "[HH:MM:SS]", the same bytes in UTF-8.
    const Line &line = m_lines[size_t(indexOf(entry.id))];
    const char *time = blockOf(line).constData() + line.offset;
    const auto two = [time](int at) { return (time[at] - '0') * 10 + (time[at + 1] - '0'); };
    return two(1) * 3600 + two(4) * 60 + two(7);
}

void ConsoleLineStore::setPlaced(LogLine &entry, qint64 placedMs)
{
    entry.placedMs = placedMs;
    if (!m_plainDigits) {
        // A locale whose digits do not fit eight bytes falls back to plain digits.
        const QByteArray shown = MinecraftTimestamps::localTime(placedMs, m_locale).toUtf8();
        if (shown.size() == 8) {
            std::copy_n(shown.constData(), 8, entry.shown);
            return;
        }
    }
    // Time-zone offsets change at most every quarter of an hour, so one lookup serves many lines.
    const qint64 quarter = placedMs / QuarterHourMs - (placedMs % QuarterHourMs < 0 ? 1 : 0);
    if (quarter != m_offsetQuarter) {
        m_offsetQuarter = quarter;
        m_offsetSeconds = QDateTime::fromMSecsSinceEpoch(quarter * QuarterHourMs).offsetFromUtc();
    }
    // The double remainder keeps the result within 0 to 86399 when the offset leads into the
    // previous day: 1800 - 3600 = -1800 becomes 84600, shown as 23:30:00.
    const qint64 seconds = ((placedMs / 1000 + m_offsetSeconds) % 86400 + 86400) % 86400;
    const int parts[] = {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
    for (int i = 0; i < 3; ++i) {
        entry.shown[i * 3] = char('0' + parts[i] / 10);
        entry.shown[i * 3 + 1] = char('0' + parts[i] % 10);
        if (i < 2)
            entry.shown[i * 3 + 2] = ':';
    }
}

QString ConsoleLineStore::rawLine(int index) const
{
    const Line &line = m_lines[size_t(index)];
    return QString::fromUtf8(blockOf(line).constData() + line.offset, line.bytes);
}

// The binary search needs m_logLines sorted by id, so entries are added and removed only at the
// end that matches their line.
const ConsoleLineStore::LogLine *ConsoleLineStore::logLineOf(int index) const
{
    const qint64 id = idOf(index);
    const auto it = std::lower_bound(m_logLines.begin(), m_logLines.end(), id,
                                     [](const LogLine &entry, qint64 wanted) { return entry.id < wanted; });
    return it != m_logLines.end() && it->id == id ? &*it : nullptr;
}

// Swaps the eight characters after the bracket for eight others, so lengths and columns are the
// same in raw and display text. shown has no terminating zero, hence the explicit length.
QString ConsoleLineStore::displayLine(int index) const
{
    QString line = rawLine(index);
    if (const LogLine *entry = logLineOf(index))
        line.replace(1, 8, QLatin1String(entry->shown, 8));
    return line;
}

ConsoleLineStore::Severity ConsoleLineStore::severity(int index) const
{
    // A line without a log time stays plain even if its text contains a level word.
    if (!logLineOf(index))
        return Severity::Plain;
    const QString line = rawLine(index);
    const std::optional<QStringView> level = MinecraftTimestamps::logLevel(line);
    if (level == QLatin1String("WARN"))
        return Severity::Warning;
    if (level == QLatin1String("ERROR") || level == QLatin1String("FATAL"))
        return Severity::Error;
    return Severity::Plain;
}

int ConsoleLineStore::lineLength(int index) const
{
    return int(m_lines[size_t(index)].length);
}

QString ConsoleLineStore::displayText() const
{
    QStringList lines;
    lines.reserve(lineCount());
    for (int i = 0; i < lineCount(); ++i)
        lines.append(displayLine(i));
    return lines.join(QLatin1Char('\n'));
}

// Counts the capacity of blocks, not their used size, since reserved space is held too.
qint64 ConsoleLineStore::heldBytes() const
{
    qint64 bytes = qint64(m_lines.size() * sizeof(Line) + m_logLines.size() * sizeof(LogLine));
    for (const QByteArray &block : m_blocks)
        bytes += block.capacity();
    return bytes;
}
