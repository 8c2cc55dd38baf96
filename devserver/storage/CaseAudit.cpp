/*
 * Stores the audit lines of both kinds of case in one table and groups them by case when read. A
 * change runs the caller's statement and then adds its line, with the commit last, so the two
 * belong together. Code that already has a transaction open adds its line through the plain append
 * instead.
 */
#include "CaseAudit.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

namespace {

QString kindName(CaseAudit::Kind kind)
{
    return kind == CaseAudit::Kind::Ticket ? QStringLiteral("ticket") : QStringLiteral("report");
}

} // namespace

CaseAudit::CaseAudit(Database &database)
    : m_database(database)
{
}

// The caller's sql must use both :id and :at. They are inserted last and replace values of the
// same name in params. The case and its audit line get the same time, since both take it from
// entry.
void CaseAudit::change(Kind kind, qint64 caseId, const QString &sql, QVariantMap params,
                       const AuditEntry &entry) const
{
    Database::Transaction transaction(m_database);
    params.insert(QStringLiteral(":id"), caseId);
    params.insert(QStringLiteral(":at"), isoTimestamp(entry.at));
    m_database.exec(sql, params);
    append(kind, caseId, entry);
    transaction.commit();
}

void CaseAudit::append(Kind kind, qint64 caseId, const AuditEntry &entry) const
{
    m_database.exec(QStringLiteral("INSERT INTO case_audit (kind, case_id, at, actor, entry)"
                                   " VALUES (:kind, :case, :at, :actor, :entry)"),
                    {{QStringLiteral(":kind"), kindName(kind)},
                     {QStringLiteral(":case"), caseId},
                     {QStringLiteral(":at"), isoTimestamp(entry.at)},
                     {QStringLiteral(":actor"), entry.actor},
                     {QStringLiteral(":entry"), entry.entry}});
}

// The kind is always part of the condition, because a ticket and a report may share a number.
// Sorting by the row id keeps each trail in the order it was written. A case without lines has no
// key in the result.
QHash<qint64, QList<AuditEntry>> CaseAudit::read(Kind kind, std::optional<qint64> caseId) const
{
    QVariantMap params{{QStringLiteral(":kind"), kindName(kind)}};
    QString sql = QStringLiteral("SELECT case_id, at, actor, entry FROM case_audit WHERE kind = :kind");
    if (caseId) {
        sql += QStringLiteral(" AND case_id = :case");
        params.insert(QStringLiteral(":case"), *caseId);
    }
    QSqlQuery query = m_database.exec(sql + QStringLiteral(" ORDER BY id"), params);
    QHash<qint64, QList<AuditEntry>> result;
    while (query.next()) {
        result[query.value(0).toLongLong()].append(
            {parseIsoTimestamp(query.value(1).toString()), query.value(2).toString(), query.value(3).toString()});
    }
    return result;
}

} // namespace devserver
