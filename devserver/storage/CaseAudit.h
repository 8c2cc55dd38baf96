#pragma once

#include "CaseRecords.h"

#include <QHash>
#include <QVariantMap>

#include <optional>

namespace devserver {

class Database;

// The audit trail of tickets and reports: one line per change, never edited.
class CaseAudit
{
public:
    enum class Kind { Ticket, Report };

    explicit CaseAudit(Database &database);

    // Runs one change of a case (sql binds :id and :at) and records it, in one transaction.
    void change(Kind kind, qint64 caseId, const QString &sql, QVariantMap params, const AuditEntry &entry) const;
    void append(Kind kind, qint64 caseId, const AuditEntry &entry) const;
    // Gives each record its trail, oldest first; only is the one case read, when set.
    template <typename Record>
    void attach(Kind kind, QList<Record> &records, std::optional<qint64> only) const
    {
        QHash<qint64, QList<AuditEntry>> trails = read(kind, only);
        for (Record &record : records)
            record.audit = trails.take(record.id);
    }

private:
    QHash<qint64, QList<AuditEntry>> read(Kind kind, std::optional<qint64> caseId) const;

    Database &m_database;
};

} // namespace devserver
