/*
 * Sends each batch of lines both to the live stream and to a short tail that close() leaves alone.
 */
#include "ServerConsole.h"

namespace devserver {

ServerConsole::ServerConsole(qsizetype retentionBytes)
    : m_retentionBytes(retentionBytes)
{
}

void ServerConsole::open(const QString &streamId)
{
    m_stream = std::make_unique<ConsoleStream>(streamId, m_retentionBytes);
}

void ServerConsole::close()
{
    m_stream.reset();
}

void ServerConsole::write(const QStringList &lines)
{
    if (!m_stream || lines.isEmpty())
        return;
    m_stream->append((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    m_recent.append(lines);
    // Trims from the front: 18 lines kept plus 5 new ones leave the latest 20.
    if (m_recent.size() > RecentLines)
        m_recent.remove(0, m_recent.size() - RecentLines);
}

} // namespace devserver
