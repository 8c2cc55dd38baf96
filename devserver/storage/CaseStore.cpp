/*
 * Reads cases of either kind and applies the changes they have in common, with the SQL fragments
 * and row conversion supplied by the derived store. A read fetches the cases, then their entries,
 * then their audit trails, and joins them in memory by case id. Column changes go through the
 * audit object, which wraps the update and its line in a transaction. Activity such as a new entry
 * is recorded by steps that open none and rely on the caller's.
 */
#include "CaseStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

template <typename Record>
CaseStore<Record>::CaseStore(Database &database, Tables tables)
    : m_database(database)
    , m_audit(database)
    , m_tables(std::move(tables))
{
}

template <typename Record>
QList<Record> CaseStore<Record>::all() const
{
    return read(std::nullopt);
}

template <typename Record>
std::optional<Record> CaseStore<Record>::find(qint64 id) const
{
    const QList<Record> found = read(id);
    return found.isEmpty() ? std::nullopt : std::optional<Record>(found.first());
}

template <typename Record>
QList<Record> CaseStore<Record>::read(std::optional<qint64> id) const
{
    // Three statements for any number of cases, so a long queue stays cheap to list.
    const QString &alias = m_tables.alias;
    // Stays empty when all cases are read, since the statements then contain no :id to bind.
    const QVariantMap params = id ? QVariantMap{{QStringLiteral(":id"), *id}} : QVariantMap{};
    QSqlQuery cases = m_database.exec(
        m_tables.select + (id ? QStringLiteral(" WHERE %1.id = :id").arg(alias) : QString())
            + QStringLiteral(" ORDER BY %1.updated_at DESC, %1.id DESC").arg(alias),
        params);
    QList<Record> records;
    // Maps a case id to its position in records, so each entry finds its case without a search.
    QHash<qint64, qsizetype> index;
    while (cases.next()) {
        Record record = readCase(cases);
        // The size before the append is the position the record is about to take: 0 for the first,
        // 1 for the second. readCase() must have set the id, which is also what the audit trails
        // are matched by.
        index.insert(record.id, records.size());
        records.append(std::move(record));
    }

    QSqlQuery entries = m_database.exec(
        m_tables.entries + (id ? QStringLiteral(" WHERE %1 = :id").arg(m_tables.entryCase) : QString())
            + QStringLiteral(" ORDER BY id"),
        params);
    while (entries.next()) {
        const auto at = index.constFind(entries.value(0).toLongLong());
        // An entry whose case is not among the records is skipped.
        if (at != index.constEnd())
            addEntry(records[*at], entries);
    }

    m_audit.attach(m_tables.kind, records, id);
    return records;
}

template <typename Record>
void CaseStore<Record>::setPriority(qint64 id, const QString &priority, const AuditEntry &audit)
{
    update(id, QStringLiteral("priority = :priority"), {{QStringLiteral(":priority"), priority}}, audit);
}

// Assignee and status change in one statement under one audit line, so a case is not seen claimed
// with its old status.
template <typename Record>
void CaseStore<Record>::claim(qint64 id, qint64 accountId, const QString &status, const AuditEntry &audit)
{
    update(id, QStringLiteral("assignee_account_id = :account, status = :status"),
           {{QStringLiteral(":account"), accountId}, {QStringLiteral(":status"), status}}, audit);
}

template <typename Record>
void CaseStore<Record>::update(qint64 id, const QString &assignments, const QVariantMap &params,
                               const AuditEntry &audit)
{
    // Both texts go into one arg() call, which fills them in a single pass, so a percent sign in
    // assignments is not taken for a placeholder. The audit object binds :id and :at; params need
    // only the values named in assignments.
    m_audit.change(m_tables.kind, id,
                   QStringLiteral("UPDATE %1 SET %2, updated_at = :at WHERE id = :id").arg(m_tables.table, assignments),
                   params, audit);
}

template <typename Record>
void CaseStore<Record>::recordActivity(qint64 id, const QDateTime &at, const AuditEntry &audit)
{
    m_database.exec(QStringLiteral("UPDATE %1 SET updated_at = :at WHERE id = :id").arg(m_tables.table),
                    {{QStringLiteral(":id"), id}, {QStringLiteral(":at"), isoTimestamp(at)}});
    appendAudit(id, audit);
}

template <typename Record>
void CaseStore<Record>::appendAudit(qint64 id, const AuditEntry &audit)
{
    m_audit.append(m_tables.kind, id, audit);
}

// The member bodies are visible only here, so the two record types are instantiated here. Another
// type needs its own line, matched by an extern one in the header.
template class CaseStore<Ticket>;
template class CaseStore<Report>;

} // namespace devserver
