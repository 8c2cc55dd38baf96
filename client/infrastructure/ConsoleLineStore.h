#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <deque>
#include <limits>

// All console output of a panel, kept compact: UTF-8 text in blocks, one offset per line,
// and for each Minecraft log line the moment it was placed on (its UTC time of day is read
// from the line itself when it is placed again).
// Appending costs what is appended, not what is held: the times of earlier lines are
// walked back only while their placement still changes. Beyond a limit the oldest lines
// are dropped, so a console left open for days holds a bounded amount.
class ConsoleLineStore
{
public:
    static constexpr int DefaultMaxLines = 1'000'000;

    // Log line times are shown in this locale. At most maxLines complete lines are kept,
    // besides the open last line.
    explicit ConsoleLineStore(const QLocale &locale, int maxLines = DefaultMaxLines);

    // Each returns how many of the oldest lines it dropped to stay within the limit.
    int replace(QStringView text, qint64 nowMs);
    int append(QStringView text, qint64 nowMs);
    // Does nothing once lines were dropped.
    int prepend(QStringView text, qint64 nowMs);
    // Lines were dropped since the last replace(), so the text no longer begins where it did.
    bool hasDropped() const { return m_dropped; }

    // Lines as split at line breaks; a text ending in a line break has an empty last line.
    int lineCount() const { return int(m_lines.size()); }
    QString rawLine(int index) const;
    // The line with a log line's time shown in local time.
    QString displayLine(int index) const;
    int lineLength(int index) const;
    enum class Severity { Plain, Warning, Error };
    // From the level tag of a log line: WARN warns, ERROR and FATAL are errors.
    Severity severity(int index) const;
    bool isEmpty() const { return lineCount() == 1 && m_lines.front().bytes == 0; }
    // The whole display text, joined with line breaks.
    QString displayText() const;
    qint64 heldBytes() const;

private:
    struct Line
    {
        qint32 block;    // block id: falls below zero as blocks are put in front
        quint32 offset;
        quint32 bytes;
        quint32 length; // UTF-16 units, what the view wraps by
    };
    struct LogLine
    {
        qint64 id;       // stable across prepends: index + the id of the first line
        qint64 placedMs;
        char shown[8];   // the local "HH:mm:ss" of placedMs, formatted once when placed
    };

    QByteArray &blockForAppend(qsizetype bytes);
    QByteArray &blockForPrepend(qsizetype bytes);
    Line store(QByteArray &block, qint64 blockId, QStringView text);
    const QByteArray &blockOf(const Line &line) const { return m_blocks[size_t(line.block - m_firstBlockId)]; }
    // The log entry of a line, when it is a log line.
    const LogLine *logLineOf(int index) const;
    qint64 idOf(int index) const { return m_firstId + index; }
    int indexOf(qint64 id) const { return int(id - m_firstId); }
    void appendLine(QStringView text);
    void setLastLine(QStringView text);
    void setFirstLine(QStringView text);
    // Re-places log lines from the last one upwards while their placement changes.
    void placeFromEnd(qint64 nowMs);
    // Places the log lines of a block just put in front, continuing the chain above the old first log line.
    void placeFront(int prependedLogLines, qint64 nowMs);
    // The UTC seconds of the day, read from the line itself.
    int secondsOf(const LogLine &entry) const;
    void setPlaced(LogLine &entry, qint64 placedMs);
    int dropExcess();

    QLocale m_locale;
    int m_maxLines;
    bool m_dropped = false;
    bool m_plainDigits;          // the locale writes times with the digits 0 to 9
    qint64 m_offsetQuarter = std::numeric_limits<qint64>::min();
    int m_offsetSeconds = 0;     // the local offset from UTC in that quarter hour
    std::deque<QByteArray> m_blocks;
    qint64 m_firstBlockId = 0; // block id of m_blocks.front()
    std::deque<Line> m_lines;
    qint64 m_firstId = 0;
    std::deque<LogLine> m_logLines; // in line order
};
