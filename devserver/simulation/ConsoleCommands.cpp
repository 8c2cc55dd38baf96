/*
 * Queues console commands for a fixed delay and remembers their outcome. submit stores a command
 * as pending, takeDue hands it out once its time has come, and the caller then reports the result
 * through resolve, which also drops old entries. The hash holds the commands; the two queues hold
 * only their ids.
 */
#include "ConsoleCommands.h"

namespace devserver {

QString commandStatusName(CommandStatus status)
{
    switch (status) {
    case CommandStatus::Pending: return QStringLiteral("pending");
    case CommandStatus::Sent: return QStringLiteral("sent");
    case CommandStatus::Failed: return QStringLiteral("failed");
    }
    return QString();
}

ConsoleCommands::ConsoleCommands(const QString &idPrefix)
    : m_idPrefix(idPrefix)
{
}

QString ConsoleCommands::submit(const QString &serverId, const QString &streamId, const QString &text, qint64 nowMs)
{
    // Counts from 1 across all servers, so an id is never issued twice by one object.
    const QString id = QStringLiteral("%1-%2").arg(m_idPrefix).arg(++m_issued);
    m_commands.insert(id, {id, serverId, streamId, text, nowMs + DeliveryMs, CommandStatus::Pending});
    m_pending.push_back(id);
    m_kept.push_back(id);
    return id;
}

std::optional<CommandStatus> ConsoleCommands::status(const QString &serverId, const QString &id) const
{
    const auto found = m_commands.constFind(id);
    if (found == m_commands.cend() || found->serverId != serverId)
        return std::nullopt;
    return found->status;
}

QList<ConsoleCommand> ConsoleCommands::takeDue(qint64 nowMs)
{
    QList<ConsoleCommand> due;
    // Looking at the front is enough as long as nowMs never goes backwards between submissions. A
    // command submitted at 5000 is due at 6000, that moment included. It stays pending in the hash
    // until resolve.
    while (!m_pending.empty() && m_commands.value(m_pending.front()).dueMs <= nowMs) {
        due.append(m_commands.value(m_pending.front()));
        m_pending.pop_front();
    }
    return due;
}

void ConsoleCommands::resolve(const QString &id, CommandStatus status)
{
    // An id no longer kept is ignored. A pending command at the front stops the trimming below, so
    // more than Kept entries can remain for a while.
    const auto found = m_commands.find(id);
    if (found != m_commands.end())
        found->status = status;
    // Beyond the limit the oldest go, once resolved; having come first, they resolve first.
    while (m_kept.size() > std::size_t(Kept) && m_commands.value(m_kept.front()).status != CommandStatus::Pending) {
        m_commands.remove(m_kept.front());
        m_kept.pop_front();
    }
}

} // namespace devserver
