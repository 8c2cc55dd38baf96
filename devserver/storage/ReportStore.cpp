/*
 * Decodes report rows and their notes for the case handling in CaseStore, and adds the writes
 * special to reports. The constructor hands over the SQL, and readCase and addEntry decode the
 * rows it yields by column position, so both sides have to change together. New notes and new
 * reports are written in one transaction with their audit entry, while a new outcome goes through
 * the base class's update.
 */
#include "ReportStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

// The LEFT JOIN keeps reports that nobody is assigned to, and COALESCE gives them an empty
// assignee. A column inserted in the middle of the select or entries lists shifts the indexes used
// by readCase and addEntry.
ReportStore::ReportStore(Database &database)
    : CaseStore(database,
                {.kind = CaseAudit::Kind::Report,
                 .table = QStringLiteral("reports"),
                 .select = QStringLiteral("SELECT r.id, target.name, reporter.name, r.category, r.description,"
                                          " COALESCE(r.evidence, ''), r.status, r.priority, COALESCE(a.username, ''),"
                                          " r.result, r.created_at"
                                          " FROM reports r JOIN players target ON target.id = r.reported_player_id"
                                          " JOIN players reporter ON reporter.id = r.reporter_player_id"
                                          " LEFT JOIN accounts a ON a.id = r.assignee_account_id"),
                 .alias = QStringLiteral("r"),
                 .entries = QStringLiteral("SELECT report_id, author, written_at, body FROM report_notes"),
                 .entryCase = QStringLiteral("report_id")})
{
}

// Index 8 is empty for an unassigned report, and index 5 for one without evidence.
Report ReportStore::readCase(const QSqlQuery &row) const
{
    Report report;
    report.id = row.value(0).toLongLong();
    report.target = row.value(1).toString();
    report.reporter = row.value(2).toString();
    report.category = row.value(3).toString();
    report.description = row.value(4).toString();
    report.evidence = row.value(5).toString();
    report.status = row.value(6).toString();
    report.priority = row.value(7).toString();
    report.assigned = row.value(8).toString();
    report.result = row.value(9).toString();
    report.created = parseIsoTimestamp(row.value(10).toString());
    return report;
}

// Column 0 is the report id that ties the note to its report, so the note's own fields start at 1.
void ReportStore::addEntry(Report &report, const QSqlQuery &row) const
{
    report.notes.append({row.value(1).toString(), parseIsoTimestamp(row.value(2).toString()), row.value(3).toString()});
}

// The note and the activity record share the note's time and one transaction; the commit comes
// last, so it is reached only after both writes.
void ReportStore::addNote(qint64 id, const ReportNote &note, const AuditEntry &audit)
{
    Database::Transaction transaction(m_database);
    m_database.exec(QStringLiteral("INSERT INTO report_notes (report_id, author, written_at, body)"
                                   " VALUES (:id, :author, :at, :body)"),
                    {{QStringLiteral(":id"), id},
                     {QStringLiteral(":author"), note.author},
                     {QStringLiteral(":at"), isoTimestamp(note.at)},
                     {QStringLiteral(":body"), note.text}});
    recordActivity(id, note.at, audit);
    transaction.commit();
}

// Both columns change in one update, so a new status is never stored without its result.
void ReportStore::setOutcome(qint64 id, const QString &status, const QString &result, const AuditEntry &audit)
{
    update(id, QStringLiteral("status = :status, result = :result"),
           {{QStringLiteral(":status"), status}, {QStringLiteral(":result"), result}}, audit);
}

// The report names its players, while the table holds ids: the INSERT pairs the players table with
// itself and takes the ids from the pair whose names match. Status starts as OPEN whatever the
// given report says, and no assignee is set.
qint64 ReportStore::file(const Report &report)
{
    Database::Transaction transaction(m_database);
    const QString at = isoTimestamp(report.created);
    // Empty evidence is stored as NULL, which the select turns back into an empty string.
    const qint64 id = m_database
                          .exec(QStringLiteral("INSERT INTO reports (reporter_player_id, reported_player_id, category,"
                                               " description, evidence, status, priority, created_at, updated_at)"
                                               " SELECT reporter.id, target.id, :category, :description, :evidence,"
                                               " 'OPEN', :priority, :created, :updated"
                                               " FROM players reporter, players target"
                                               " WHERE reporter.name = :reporter AND target.name = :target"),
                                {{QStringLiteral(":category"), report.category},
                                 {QStringLiteral(":description"), report.description},
                                 {QStringLiteral(":evidence"),
                                  report.evidence.isEmpty() ? QVariant() : QVariant(report.evidence)},
                                 {QStringLiteral(":priority"), report.priority},
                                 {QStringLiteral(":created"), at},
                                 {QStringLiteral(":updated"), at},
                                 {QStringLiteral(":reporter"), report.reporter},
                                 {QStringLiteral(":target"), report.target}})
                          .lastInsertId()
                          .toLongLong();
    // Has to follow the insert, as the entry is filed under the new report's id.
    appendAudit(id, {report.created, report.reporter, QStringLiteral("filed the report")});
    transaction.commit();
    return id;
}

} // namespace devserver
