#pragma once

#include "CaseAudit.h"
#include "CaseRecords.h"

#include <optional>

namespace devserver {

class Database;

// The player reports with their internal notes. Every change writes its audit line in the
// same transaction.
class ReportStore
{
public:
    explicit ReportStore(Database &database);

    // Latest activity first.
    QList<Report> all() const;
    std::optional<Report> find(qint64 id) const;

    void setPriority(qint64 id, const QString &priority, const AuditEntry &audit);
    void claim(qint64 id, qint64 accountId, const QString &status, const AuditEntry &audit);
    void addNote(qint64 id, const ReportNote &note, const AuditEntry &audit);
    void setOutcome(qint64 id, const QString &status, const QString &result, const AuditEntry &audit);
    // A player files a report against another; its id.
    qint64 file(const Report &report);

private:
    QList<Report> read(std::optional<qint64> id) const;

    Database &m_database;
    CaseAudit m_audit;
};

} // namespace devserver
