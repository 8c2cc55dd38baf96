#pragma once

#include "CaseAudit.h"
#include "CaseRecords.h"

#include <optional>

namespace devserver {

class Database;

// The support tickets with their conversations. Every change writes its audit line in the
// same transaction, so no change goes unrecorded.
class TicketStore
{
public:
    explicit TicketStore(Database &database);

    // Latest activity first.
    QList<Ticket> all() const;
    std::optional<Ticket> find(qint64 id) const;

    void setStatus(qint64 id, const QString &status, const AuditEntry &audit);
    void setPriority(qint64 id, const QString &priority, const AuditEntry &audit);
    void claim(qint64 id, qint64 accountId, const QString &status, const AuditEntry &audit);
    void addMessage(qint64 id, const TicketMessage &message, const AuditEntry &audit);
    // A player raises a new ticket; its id.
    qint64 raise(const QString &playerName, const QString &subject, const QString &priority,
                 const TicketMessage &first);

private:
    QList<Ticket> read(std::optional<qint64> id) const;
    void insertMessage(qint64 id, const TicketMessage &message) const;

    Database &m_database;
    CaseAudit m_audit;
};

} // namespace devserver
