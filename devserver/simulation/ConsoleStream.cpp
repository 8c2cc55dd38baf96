/*
 * Keeps recent console output as a queue of lines, each tagged with the offset of its first byte.
 * append() splits chunks into lines and drops the oldest over the limit; the readers turn an
 * offset into an index with indexAt() and join lines with slice(). Offsets are never renumbered,
 * so the end of one slice can be passed to after() to continue.
 */
#include "ConsoleStream.h"

#include <algorithm>

namespace devserver {

ConsoleStream::ConsoleStream(const QString &id, qsizetype retentionBytes)
    : m_id(id)
    , m_retentionBytes(retentionBytes)
{
}

qint64 ConsoleStream::oldest() const
{
    return m_lines.empty() ? m_end : m_lines.front().offset;
}

void ConsoleStream::append(const QByteArray &chunk)
{
    Q_ASSERT(chunk.endsWith('\n'));
    qsizetype from = 0;
    while (from < chunk.size()) {
        const qsizetype newline = chunk.indexOf('\n', from);
        const qsizetype to = newline < 0 ? chunk.size() : newline + 1;
        m_lines.push_back({m_end, chunk.mid(from, to - from)});
        m_end += to - from;
        m_bytes += to - from;
        from = to;
    }
    // Trimming follows the adding, so a line larger than the limit is itself dropped. With a limit
    // of 10, two 6-byte lines leave the second, and oldest() becomes 6.
    while (m_bytes > m_retentionBytes && !m_lines.empty()) {
        m_bytes -= m_lines.front().text.size();
        m_lines.pop_front();
    }
}

ConsoleSlice ConsoleStream::tail(int maxLines) const
{
    // Negative counts become 0 before the unsigned cast, and the inner min() keeps the subtraction
    // from wrapping.
    return slice(m_lines.size() - std::min(m_lines.size(), std::size_t(std::max(0, maxLines))), m_lines.size());
}

std::optional<ConsoleSlice> ConsoleStream::after(qint64 offset) const
{
    const std::optional<std::size_t> first = indexAt(offset);
    if (!first)
        return std::nullopt;
    return slice(*first, m_lines.size());
}

std::optional<ConsoleSlice> ConsoleStream::before(qint64 offset, int maxLines) const
{
    if (offset <= oldest())
        return ConsoleSlice{offset, offset, {}};
    const std::optional<std::size_t> last = indexAt(offset);
    if (!last)
        return std::nullopt;
    return slice(*last - std::min(*last, std::size_t(std::max(0, maxLines))), *last);
}

std::optional<std::size_t> ConsoleStream::indexAt(qint64 offset) const
{
    if (offset == m_end)
        return m_lines.size();
    // Lines are sorted by offset because append() only adds at the end. With lines at 0 and 6,
    // offset 3 finds 6 and is rejected as unequal.
    const auto found = std::lower_bound(m_lines.begin(), m_lines.end(), offset,
                                        [](const Line &line, qint64 value) { return line.offset < value; });
    if (found == m_lines.end() || found->offset != offset)
        return std::nullopt;
    return std::size_t(found - m_lines.begin());
}

ConsoleSlice ConsoleStream::slice(std::size_t first, std::size_t last) const
{
    ConsoleSlice result;
    result.start = first < m_lines.size() ? m_lines[first].offset : m_end;
    result.end = last < m_lines.size() ? m_lines[last].offset : m_end;
    for (std::size_t i = first; i < last; ++i)
        result.output += m_lines[i].text;
    return result;
}

} // namespace devserver
