#pragma once

#include "CaseAudit.h"
#include "CaseRecords.h"

#include <optional>

class QSqlQuery;

namespace devserver {

class Database;

// What the ticket and report stores share: a case table read with its entries (messages,
// notes) and its audit trail, and the changes every kind of case takes. Every change writes
// its audit line in the same transaction, so no change goes unrecorded.
template <typename Record>
class CaseStore
{
public:
    virtual ~CaseStore() = default;

    // Latest activity first.
    QList<Record> all() const;
    std::optional<Record> find(qint64 id) const;

    void setPriority(qint64 id, const QString &priority, const AuditEntry &audit);
    void claim(qint64 id, qint64 accountId, const QString &status, const AuditEntry &audit);

protected:
    // The SQL that tells one kind of case from another. Table names are ours, never input.
    struct Tables
    {
        CaseAudit::Kind kind;
        QString table;        // the cases' table
        QString select;       // one row per case, its id first, the cases' table named as alias
        QString alias;
        QString entries;      // one row per entry, its case's id first, in entry order
        QString entryCase;    // the entries' column naming their case
    };

    CaseStore(Database &database, Tables tables);

    virtual Record readCase(const QSqlQuery &row) const = 0;
    virtual void addEntry(Record &record, const QSqlQuery &row) const = 0;

    // Sets columns of one case (assignments bind their own values) and records the change.
    void update(qint64 id, const QString &assignments, const QVariantMap &params, const AuditEntry &audit);
    // Within the caller's transaction: the case's latest activity is now at, and the audit line.
    void recordActivity(qint64 id, const QDateTime &at, const AuditEntry &audit);
    void appendAudit(qint64 id, const AuditEntry &audit);

    Database &m_database;

private:
    QList<Record> read(std::optional<qint64> id) const;

    CaseAudit m_audit;
    Tables m_tables;
};

extern template class CaseStore<Ticket>;
extern template class CaseStore<Report>;

} // namespace devserver
