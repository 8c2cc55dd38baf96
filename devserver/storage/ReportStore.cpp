#include "ReportStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

ReportStore::ReportStore(Database &database)
    : m_database(database)
    , m_audit(database)
{
}

QList<Report> ReportStore::all() const
{
    return read(std::nullopt);
}

std::optional<Report> ReportStore::find(qint64 id) const
{
    const QList<Report> found = read(id);
    return found.isEmpty() ? std::nullopt : std::optional<Report>(found.first());
}

QList<Report> ReportStore::read(std::optional<qint64> id) const
{
    const QVariantMap params = id ? QVariantMap{{QStringLiteral(":id"), *id}} : QVariantMap{};
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT r.id, target.name, reporter.name, r.category, r.description,"
                       " COALESCE(r.evidence, ''), r.status, r.priority, COALESCE(a.username, ''), r.result,"
                       " r.created_at"
                       " FROM reports r JOIN players target ON target.id = r.reported_player_id"
                       " JOIN players reporter ON reporter.id = r.reporter_player_id"
                       " LEFT JOIN accounts a ON a.id = r.assignee_account_id")
            + (id ? QStringLiteral(" WHERE r.id = :id") : QString())
            + QStringLiteral(" ORDER BY r.updated_at DESC, r.id DESC"),
        params);
    QList<Report> reports;
    QHash<qint64, qsizetype> index;
    while (query.next()) {
        Report report;
        report.id = query.value(0).toLongLong();
        report.target = query.value(1).toString();
        report.reporter = query.value(2).toString();
        report.category = query.value(3).toString();
        report.description = query.value(4).toString();
        report.evidence = query.value(5).toString();
        report.status = query.value(6).toString();
        report.priority = query.value(7).toString();
        report.assigned = query.value(8).toString();
        report.result = query.value(9).toString();
        report.created = parseIsoTimestamp(query.value(10).toString());
        index.insert(report.id, reports.size());
        reports.append(std::move(report));
    }

    QSqlQuery notes = m_database.exec(
        QStringLiteral("SELECT report_id, author, written_at, body FROM report_notes")
            + (id ? QStringLiteral(" WHERE report_id = :id") : QString()) + QStringLiteral(" ORDER BY id"),
        params);
    while (notes.next()) {
        const auto at = index.constFind(notes.value(0).toLongLong());
        if (at != index.constEnd()) {
            reports[*at].notes.append(
                {notes.value(1).toString(), parseIsoTimestamp(notes.value(2).toString()), notes.value(3).toString()});
        }
    }

    m_audit.attach(CaseAudit::Kind::Report, reports, id);
    return reports;
}

void ReportStore::setPriority(qint64 id, const QString &priority, const AuditEntry &audit)
{
    m_audit.change(CaseAudit::Kind::Report, id, QStringLiteral("UPDATE reports SET priority = :priority, updated_at = :at WHERE id = :id"),
           {{QStringLiteral(":priority"), priority}}, audit);
}

void ReportStore::claim(qint64 id, qint64 accountId, const QString &status, const AuditEntry &audit)
{
    m_audit.change(CaseAudit::Kind::Report, id,
           QStringLiteral("UPDATE reports SET assignee_account_id = :account, status = :status, updated_at = :at"
                          " WHERE id = :id"),
           {{QStringLiteral(":account"), accountId}, {QStringLiteral(":status"), status}}, audit);
}

void ReportStore::addNote(qint64 id, const ReportNote &note, const AuditEntry &audit)
{
    Database::Transaction transaction(m_database);
    m_database.exec(QStringLiteral("INSERT INTO report_notes (report_id, author, written_at, body)"
                                   " VALUES (:id, :author, :at, :body)"),
                    {{QStringLiteral(":id"), id},
                     {QStringLiteral(":author"), note.author},
                     {QStringLiteral(":at"), isoTimestamp(note.at)},
                     {QStringLiteral(":body"), note.text}});
    m_database.exec(QStringLiteral("UPDATE reports SET updated_at = :at WHERE id = :id"),
                    {{QStringLiteral(":id"), id}, {QStringLiteral(":at"), isoTimestamp(note.at)}});
    m_audit.append(CaseAudit::Kind::Report, id, audit);
    transaction.commit();
}

void ReportStore::setOutcome(qint64 id, const QString &status, const QString &result, const AuditEntry &audit)
{
    m_audit.change(CaseAudit::Kind::Report, id, QStringLiteral("UPDATE reports SET status = :status, result = :result, updated_at = :at WHERE id = :id"),
           {{QStringLiteral(":status"), status}, {QStringLiteral(":result"), result}}, audit);
}

qint64 ReportStore::file(const Report &report)
{
    Database::Transaction transaction(m_database);
    const QString at = isoTimestamp(report.created);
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
    m_audit.append(CaseAudit::Kind::Report, id, {report.created, report.reporter, QStringLiteral("filed the report")});
    transaction.commit();
    return id;
}

} // namespace devserver
