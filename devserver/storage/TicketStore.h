#pragma once

#include "CaseStore.h"

namespace devserver {

// The support tickets with their conversations.
class TicketStore : public CaseStore<Ticket>
{
public:
    explicit TicketStore(Database &database);

    void setStatus(qint64 id, const QString &status, const AuditEntry &audit);
    void addMessage(qint64 id, const TicketMessage &message, const AuditEntry &audit);
    // A player raises a new ticket; its id.
    qint64 raise(const QString &playerName, const QString &subject, const QString &priority,
                 const TicketMessage &first);

private:
    Ticket readCase(const QSqlQuery &row) const override;
    void addEntry(Ticket &ticket, const QSqlQuery &row) const override;
    void insertMessage(qint64 id, const TicketMessage &message) const;
};

} // namespace devserver
