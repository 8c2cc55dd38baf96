#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <optional>

namespace devserver {

// A run of output, from start to end as byte offsets into its stream.
struct ConsoleSlice
{
    qint64 start = 0;
    qint64 end = 0;
    QByteArray output;
};

// One server process's console output: a UTF-8 stream addressed by byte offsets from its
// beginning. Only whole lines go in and come out; beyond the retention limit the oldest
// lines are dropped, so the oldest offset still held moves up.
class ConsoleStream
{
public:
    ConsoleStream(const QString &id, qsizetype retentionBytes);

    const QString &id() const { return m_id; }
    qint64 oldest() const;
    qint64 end() const { return m_end; }

    // chunk is one or more lines, each ending with "\n".
    void append(const QByteArray &chunk);

    // The last lines held.
    ConsoleSlice tail(int maxLines) const;
    // From offset to the end; nothing unless offset starts a line held, or is the end.
    std::optional<ConsoleSlice> after(qint64 offset) const;
    // Up to maxLines ending exactly at offset; empty at or before the oldest offset held,
    // nothing when offset is past the end or inside a line.
    std::optional<ConsoleSlice> before(qint64 offset, int maxLines) const;

private:
    struct Line
    {
        qint64 offset;
        QByteArray text;   // with its "\n"
    };

    // The index of the line starting at offset, the line count for the end, else nothing.
    std::optional<std::size_t> indexAt(qint64 offset) const;
    ConsoleSlice slice(std::size_t first, std::size_t last) const;

    QString m_id;
    qsizetype m_retentionBytes;
    std::deque<Line> m_lines;
    qsizetype m_bytes = 0;
    qint64 m_end = 0;
};

} // namespace devserver
