/*
 * Stores a notice as one row per receiving account, so each account has its own read mark. The
 * send methods differ in how they choose the accounts; those addressing a group or a user name let
 * a single INSERT ... SELECT find them. forAccount() and markAllRead() then work on one account's
 * rows.
 */
#include "NoticeStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

NoticeStore::NoticeStore(Database &database)
    : m_database(database)
{
}

int NoticeStore::sendToEveryAccount(const QString &text, const QDateTime &now)
{
    // One row is inserted per account, so the affected row count is the number of notices sent.
    return m_database.exec(QStringLiteral(
        "INSERT INTO notices (account_id, text, created_at) SELECT id, :text, :now FROM accounts"),
        {{QStringLiteral(":text"), text}, {QStringLiteral(":now"), isoTimestamp(now)}})
        .numRowsAffected();
}

void NoticeStore::sendTo(qint64 accountId, const QString &text, const QDateTime &now)
{
    m_database.exec(QStringLiteral("INSERT INTO notices (account_id, text, created_at) VALUES (:account, :text, :now)"),
                    {{QStringLiteral(":account"), accountId}, {QStringLiteral(":text"), text},
                     {QStringLiteral(":now"), isoTimestamp(now)}});
}

void NoticeStore::sendToUser(const QString &username, const QString &text, const QDateTime &now)
{
    // NOCASE folds only the ASCII letters: "Anna" finds "ANNA", but "Ä" and "ä" stay different.
    // Without a match the SELECT is empty and nothing is inserted.
    m_database.exec(QStringLiteral("INSERT INTO notices (account_id, text, created_at)"
                                   " SELECT id, :text, :now FROM accounts WHERE username = :name COLLATE NOCASE"),
                    {{QStringLiteral(":name"), username}, {QStringLiteral(":text"), text},
                     {QStringLiteral(":now"), isoTimestamp(now)}});
}

void NoticeStore::sendToStaff(const QString &text, const QDateTime &now)
{
    // DISTINCT matters because the join yields one row per staff role: an account with two such
    // roles would otherwise get the notice twice.
    m_database.exec(QStringLiteral(
        "INSERT INTO notices (account_id, text, created_at)"
        " SELECT DISTINCT ar.account_id, :text, :now FROM account_roles ar JOIN roles r ON r.id = ar.role_id"
        " WHERE r.staff = 1"),
        {{QStringLiteral(":text"), text}, {QStringLiteral(":now"), isoTimestamp(now)}});
}

QList<Notice> NoticeStore::forAccount(qint64 accountId) const
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT id, text, read FROM notices WHERE account_id = :account ORDER BY id DESC"),
        {{QStringLiteral(":account"), accountId}});
    QList<Notice> notices;
    while (query.next())
        notices.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toBool()});
    return notices;
}

void NoticeStore::markAllRead(qint64 accountId)
{
    // Covers the rows present now; a notice sent later is not touched.
    m_database.exec(QStringLiteral("UPDATE notices SET read = 1 WHERE account_id = :account"),
                    {{QStringLiteral(":account"), accountId}});
}

} // namespace devserver
