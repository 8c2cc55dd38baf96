/*
 * Decodes tickets and their messages for the case handling in CaseStore, and writes new tickets,
 * messages and states. The SQL given to the constructor and the column positions in readCase and
 * addEntry form one contract. Adding a message and raising a ticket share insertMessage, and each
 * wraps it in a transaction together with the audit trail.
 */
#include "TicketStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

// The LEFT JOIN keeps tickets without an assignee, whereas the player is required. Both nullable
// texts, the assignee's name and the punishment, are read as empty strings.
TicketStore::TicketStore(Database &database)
    : CaseStore(database,
                {.kind = CaseAudit::Kind::Ticket,
                 .table = QStringLiteral("tickets"),
                 .select = QStringLiteral("SELECT t.id, p.name, t.subject, t.status, t.priority,"
                                          " COALESCE(a.username, ''), COALESCE(t.punishment, '')"
                                          " FROM tickets t JOIN players p ON p.id = t.player_id"
                                          " LEFT JOIN accounts a ON a.id = t.assignee_account_id"),
                 .alias = QStringLiteral("t"),
                 .entries = QStringLiteral("SELECT ticket_id, author, written_at, body, internal,"
                                           " COALESCE(filename, ''), COALESCE(attachment, '') FROM ticket_messages"),
                 .entryCase = QStringLiteral("ticket_id")})
{
}

Ticket TicketStore::readCase(const QSqlQuery &row) const
{
    Ticket ticket;
    ticket.id = row.value(0).toLongLong();
    ticket.player = row.value(1).toString();
    ticket.subject = row.value(2).toString();
    ticket.status = row.value(3).toString();
    ticket.priority = row.value(4).toString();
    ticket.assigned = row.value(5).toString();
    ticket.punishment = row.value(6).toString();
    return ticket;
}

// Column 0 is the ticket id and is skipped. File name and attachment arrive as empty strings when
// the message has none.
void TicketStore::addEntry(Ticket &ticket, const QSqlQuery &row) const
{
    ticket.messages.append({row.value(1).toString(), parseIsoTimestamp(row.value(2).toString()),
                            row.value(3).toString(), row.value(4).toBool(), row.value(5).toString(),
                            row.value(6).toString()});
}

// The tickets table is created with a CHECK on status, so a value outside its list makes the
// update fail.
void TicketStore::setStatus(qint64 id, const QString &status, const AuditEntry &audit)
{
    update(id, QStringLiteral("status = :status"), {{QStringLiteral(":status"), status}}, audit);
}

// The message's own time is also the time of the activity, so the two agree.
void TicketStore::addMessage(qint64 id, const TicketMessage &message, const AuditEntry &audit)
{
    Database::Transaction transaction(m_database);
    insertMessage(id, message);
    recordActivity(id, message.at, audit);
    transaction.commit();
}

// Opens no transaction of its own; addMessage and raise call it inside theirs.
void TicketStore::insertMessage(qint64 id, const TicketMessage &message) const
{
    // The attachment alone decides: a file name that comes without content is dropped, and both
    // columns are stored as NULL.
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

// Creation time, update time and the audit entry all take the first message's time, so a new
// ticket has one consistent start. The player's name is turned into an id by the INSERT's select,
// and the status starts as OPEN.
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
    // The message and the audit entry both refer to the ticket's id, so the ticket row has to be
    // written first. One commit covers all three, so a ticket is not stored without its opening
    // message.
    insertMessage(id, first);
    appendAudit(id, {first.at, playerName, QStringLiteral("opened the ticket")});
    transaction.commit();
    return id;
}

} // namespace devserver
