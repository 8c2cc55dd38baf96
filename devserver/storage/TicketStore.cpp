#include "TicketStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

TicketStore::TicketStore(Database &database)
    : m_database(database)
    , m_audit(database)
{
}

QList<Ticket> TicketStore::all() const
{
    return read(std::nullopt);
}

std::optional<Ticket> TicketStore::find(qint64 id) const
{
    const QList<Ticket> found = read(id);
    return found.isEmpty() ? std::nullopt : std::optional<Ticket>(found.first());
}

QList<Ticket> TicketStore::read(std::optional<qint64> id) const
{
    // Three statements for any number of tickets, so a long queue stays cheap to list.
    const QString only = id ? QStringLiteral(" WHERE t.id = :id") : QString();
    const QVariantMap params = id ? QVariantMap{{QStringLiteral(":id"), *id}} : QVariantMap{};
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT t.id, p.name, t.subject, t.status, t.priority, COALESCE(a.username, ''),"
                       " COALESCE(t.punishment, '')"
                       " FROM tickets t JOIN players p ON p.id = t.player_id"
                       " LEFT JOIN accounts a ON a.id = t.assignee_account_id")
            + only + QStringLiteral(" ORDER BY t.updated_at DESC, t.id DESC"),
        params);
    QList<Ticket> tickets;
    QHash<qint64, qsizetype> index;
    while (query.next()) {
        Ticket ticket;
        ticket.id = query.value(0).toLongLong();
        ticket.player = query.value(1).toString();
        ticket.subject = query.value(2).toString();
        ticket.status = query.value(3).toString();
        ticket.priority = query.value(4).toString();
        ticket.assigned = query.value(5).toString();
        ticket.punishment = query.value(6).toString();
        index.insert(ticket.id, tickets.size());
        tickets.append(std::move(ticket));
    }

    QSqlQuery messages = m_database.exec(
        QStringLiteral("SELECT ticket_id, author, written_at, body, internal, COALESCE(filename, ''),"
                       " COALESCE(attachment, '') FROM ticket_messages")
            + (id ? QStringLiteral(" WHERE ticket_id = :id") : QString()) + QStringLiteral(" ORDER BY id"),
        params);
    while (messages.next()) {
        const auto at = index.constFind(messages.value(0).toLongLong());
        if (at == index.constEnd())
            continue;
        tickets[*at].messages.append({messages.value(1).toString(), parseIsoTimestamp(messages.value(2).toString()),
                                      messages.value(3).toString(), messages.value(4).toBool(),
                                      messages.value(5).toString(), messages.value(6).toString()});
    }

    m_audit.attach(CaseAudit::Kind::Ticket, tickets, id);
    return tickets;
}

void TicketStore::setStatus(qint64 id, const QString &status, const AuditEntry &audit)
{
    m_audit.change(CaseAudit::Kind::Ticket, id, QStringLiteral("UPDATE tickets SET status = :status, updated_at = :at WHERE id = :id"),
           {{QStringLiteral(":status"), status}}, audit);
}

void TicketStore::setPriority(qint64 id, const QString &priority, const AuditEntry &audit)
{
    m_audit.change(CaseAudit::Kind::Ticket, id, QStringLiteral("UPDATE tickets SET priority = :priority, updated_at = :at WHERE id = :id"),
           {{QStringLiteral(":priority"), priority}}, audit);
}

void TicketStore::claim(qint64 id, qint64 accountId, const QString &status, const AuditEntry &audit)
{
    m_audit.change(CaseAudit::Kind::Ticket, id,
           QStringLiteral("UPDATE tickets SET assignee_account_id = :account, status = :status, updated_at = :at"
                          " WHERE id = :id"),
           {{QStringLiteral(":account"), accountId}, {QStringLiteral(":status"), status}}, audit);
}

void TicketStore::addMessage(qint64 id, const TicketMessage &message, const AuditEntry &audit)
{
    Database::Transaction transaction(m_database);
    insertMessage(id, message);
    m_database.exec(QStringLiteral("UPDATE tickets SET updated_at = :at WHERE id = :id"),
                    {{QStringLiteral(":id"), id}, {QStringLiteral(":at"), isoTimestamp(message.at)}});
    m_audit.append(CaseAudit::Kind::Ticket, id, audit);
    transaction.commit();
}

void TicketStore::insertMessage(qint64 id, const TicketMessage &message) const
{
    const bool attached = !message.attachment.isEmpty();
    m_database.exec(QStringLiteral("INSERT INTO ticket_messages (ticket_id, author, written_at, body, internal,"
                                   " filename, attachment)"
                                   " VALUES (:id, :author, :at, :body, :internal, :filename, :attachment)"),
                    {{QStringLiteral(":id"), id},
                     {QStringLiteral(":author"), message.author},
                     {QStringLiteral(":at"), isoTimestamp(message.at)},
                     {QStringLiteral(":body"), message.text},
                     {QStringLiteral(":internal"), message.internal},
                     {QStringLiteral(":filename"), attached ? QVariant(message.filename) : QVariant()},
                     {QStringLiteral(":attachment"), attached ? QVariant(message.attachment) : QVariant()}});
}

qint64 TicketStore::raise(const QString &playerName, const QString &subject, const QString &priority,
                          const TicketMessage &first)
{
    Database::Transaction transaction(m_database);
    const QString at = isoTimestamp(first.at);
    const qint64 id = m_database
                          .exec(QStringLiteral("INSERT INTO tickets (player_id, subject, status, priority, created_at,"
                                               " updated_at)"
                                               " SELECT id, :subject, 'OPEN', :priority, :created, :updated"
                                               " FROM players WHERE name = :player"),
                                {{QStringLiteral(":subject"), subject},
                                 {QStringLiteral(":priority"), priority},
                                 {QStringLiteral(":created"), at},
                                 {QStringLiteral(":updated"), at},
                                 {QStringLiteral(":player"), playerName}})
                          .lastInsertId()
                          .toLongLong();
    insertMessage(id, first);
    m_audit.append(CaseAudit::Kind::Ticket, id, {first.at, playerName, QStringLiteral("opened the ticket")});
    transaction.commit();
    return id;
}

} // namespace devserver
