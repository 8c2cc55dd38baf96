/*
 * Looks up accounts in two stages: a typed login gives an id and a password hash, and that id then
 * loads the account with its roles and permissions. No password is compared here; the caller
 * receives the hash and decides. A login or id without a row gives an empty optional, while the
 * list of hashes is simply empty when there are no accounts.
 */
#include "AccountStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

AccountStore::AccountStore(Database &database)
    : m_database(database)
{
}

// Each comparison in ORDER BY yields 1 for a match and 0 otherwise, so the descending sort puts
// the row matched by name first and LIMIT 1 drops the one matched by address.
std::optional<Credentials> AccountStore::findCredentials(const QString &login) const
{
    // Should one account's name be another's address, the name wins.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT id, password_hash FROM accounts"
        " WHERE username = :login OR email = :login"
        " ORDER BY username = :login DESC LIMIT 1"),
        {{QStringLiteral(":login"), login}});
    if (!query.next())
        return std::nullopt;
    return Credentials{query.value(0).toLongLong(), query.value(1).toString()};
}

std::optional<Account> AccountStore::find(qint64 accountId) const
{
    const QVariantMap id{{QStringLiteral(":id"), accountId}};
    QSqlQuery row = m_database.exec(QStringLiteral(
        "SELECT username, email, created_at FROM accounts WHERE id = :id"), id);
    if (!row.next())
        return std::nullopt;

    Account account;
    account.id = accountId;
    account.username = row.value(0).toString();
    account.email = row.value(1).toString();
    account.createdAt = parseIsoTimestamp(row.value(2).toString());

    QSqlQuery roles = m_database.exec(QStringLiteral(
        "SELECT r.name, r.staff FROM roles r"
        " JOIN account_roles ar ON ar.role_id = r.id"
        " WHERE ar.account_id = :id ORDER BY r.name"), id);
    while (roles.next()) {
        account.roles.append(roles.value(0).toString());
        // One staff role is enough: once set, the flag is not cleared by a later role without it.
        account.staff = account.staff || roles.value(1).toBool();
    }

    // Two roles may grant the same permission; DISTINCT lists it once.
    QSqlQuery permissions = m_database.exec(QStringLiteral(
        "SELECT DISTINCT rp.permission FROM role_permissions rp"
        " JOIN account_roles ar ON ar.role_id = rp.role_id"
        " WHERE ar.account_id = :id ORDER BY rp.permission"), id);
    while (permissions.next())
        account.permissions.append(permissions.value(0).toString());
    return account;
}

QStringList AccountStore::passwordHashes() const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT password_hash FROM accounts"));
    QStringList hashes;
    while (query.next())
        hashes.append(query.value(0).toString());
    return hashes;
}

} // namespace devserver
