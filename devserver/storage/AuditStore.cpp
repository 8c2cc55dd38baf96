/*
 * Appends lines to two separate trails and reads them back in one common form. The writers stamp
 * each line with the current UTC time themselves, so callers pass only who and what. Both readers
 * shape their SELECT to the same four columns and hand the query to one helper that builds the
 * list. The list limit caps each reading, not what is stored.
 */
#include "AuditStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

namespace {

// Expects id, time, action and actor name in that order. The query is taken by value because
// next() moves it along.
QList<AuditLine> read(QSqlQuery query)
{
    QList<AuditLine> result;
    while (query.next()) {
        AuditLine line{query.value(0).toLongLong(), parseIsoTimestamp(query.value(1).toString()), std::nullopt,
                       query.value(2).toString()};
        // A NULL name leaves the actor unset, which keeps it distinct from an empty name.
        if (!query.value(3).isNull())
            line.actor = query.value(3).toString();
        result.append(line);
    }
    return result;
}

} // namespace

AuditStore::AuditStore(Database &database)
    : m_database(database)
{
}

void AuditStore::staff(qint64 actorId, const QString &action)
{
    m_database.exec(QStringLiteral("INSERT INTO staff_audit (created_at, actor_id, action) VALUES (:at, :actor, :action)"),
                    {{QStringLiteral(":at"), isoTimestamp(QDateTime::currentDateTimeUtc())},
                     {QStringLiteral(":actor"), actorId},
                     {QStringLiteral(":action"), action}});
}

QList<AuditLine> AuditStore::staffLines() const
{
    // The LEFT JOIN keeps lines whose actor no longer has an account; an inner join would drop
    // them. The id settles the order of lines with the same time.
    return read(m_database.exec(QStringLiteral(
        "SELECT staff_audit.id, staff_audit.created_at, staff_audit.action, accounts.username FROM staff_audit"
        " LEFT JOIN accounts ON accounts.id = staff_audit.actor_id"
        " ORDER BY staff_audit.created_at DESC, staff_audit.id DESC LIMIT :limit"),
        {{QStringLiteral(":limit"), ListLimit}}));
}

void AuditStore::security(qint64 accountId, const QString &action)
{
    m_database.exec(QStringLiteral(
        "INSERT INTO security_events (account_id, created_at, action) VALUES (:account, :at, :action)"),
        {{QStringLiteral(":account"), accountId},
         {QStringLiteral(":at"), isoTimestamp(QDateTime::currentDateTimeUtc())},
         {QStringLiteral(":action"), action}});
}

QList<AuditLine> AuditStore::securityLines(qint64 accountId) const
{
    // The literal NULL fills the actor's place in the shared column layout, so these lines come
    // back without one.
    return read(m_database.exec(QStringLiteral(
        "SELECT id, created_at, action, NULL FROM security_events WHERE account_id = :account"
        " ORDER BY created_at DESC, id DESC LIMIT :limit"),
        {{QStringLiteral(":account"), accountId}, {QStringLiteral(":limit"), ListLimit}}));
}

} // namespace devserver
