#pragma once

#include <QHash>
#include <QString>

#include <deque>
#include <optional>

namespace devserver {

enum class CommandStatus { Pending, Sent, Failed };

QString commandStatusName(CommandStatus status);

struct ConsoleCommand
{
    QString id;
    QString serverId;
    QString streamId;     // the process it was meant for
    QString text;
    qint64 dueMs = 0;     // simulated time of delivery
    CommandStatus status = CommandStatus::Pending;
};

// Console commands on their way to the servers, and what became of the latest ones.
class ConsoleCommands
{
public:
    static constexpr qint64 DeliveryMs = 1000;
    static constexpr int Kept = 1000;

    // idPrefix tells this run's ids from an earlier run's.
    explicit ConsoleCommands(const QString &idPrefix);

    QString submit(const QString &serverId, const QString &streamId, const QString &text, qint64 nowMs);
    // Nothing for an unknown id, or one of another server.
    std::optional<CommandStatus> status(const QString &serverId, const QString &id) const;

    // The pending commands due by nowMs, in the order they came; each is to be resolved.
    QList<ConsoleCommand> takeDue(qint64 nowMs);
    void resolve(const QString &id, CommandStatus status);

private:
    QString m_idPrefix;
    qint64 m_issued = 0;
    QHash<QString, ConsoleCommand> m_commands;
    // Oldest first. All wait as long, so the pending ones are also in order of delivery.
    std::deque<QString> m_pending;
    std::deque<QString> m_kept;
};

} // namespace devserver
