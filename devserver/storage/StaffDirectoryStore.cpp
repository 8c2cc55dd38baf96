/*
 * Reads staff accounts and staff roles, each with one query that folds the joined rows into a
 * single row per account or role. The names collected by GROUP_CONCAT come back as one
 * comma-separated text, which split turns into a sorted list.
 */
#include "StaffDirectoryStore.h"

#include "Database.h"

namespace devserver {

namespace {

// A GROUP_CONCAT list in a stable order; the separator cannot occur in role or permission names.
QStringList split(const QVariant &value)
{
    // A NULL from GROUP_CONCAT becomes an empty string, and skipping empty parts makes that an
    // empty list instead of a list with one blank name.
    QStringList result = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    result.sort();
    return result;
}

} // namespace

StaffDirectoryStore::StaffDirectoryStore(Database &database)
    : m_database(database)
{
}

QList<StaffMember> StaffDirectoryStore::members() const
{
    // The inner joins drop accounts without a staff role, and also leave a staff member's other
    // roles out of the list.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT accounts.id, accounts.username, accounts.email, accounts.status, GROUP_CONCAT(roles.name)"
        " FROM accounts JOIN account_roles ON account_roles.account_id = accounts.id"
        " JOIN roles ON roles.id = account_roles.role_id AND roles.staff = 1"
        " GROUP BY accounts.id ORDER BY accounts.username COLLATE NOCASE"));
    QList<StaffMember> result;
    while (query.next()) {
        // Roles come before status in StaffMember, hence column 4 before column 3.
        result.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       split(query.value(4)), query.value(3).toString()});
    }
    return result;
}

QList<StaffRoleRecord> StaffDirectoryStore::roles() const
{
    // The LEFT JOIN keeps a role that has no permissions yet.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT roles.id, roles.name, roles.level, GROUP_CONCAT(role_permissions.permission)"
        " FROM roles LEFT JOIN role_permissions ON role_permissions.role_id = roles.id"
        " WHERE roles.staff = 1 GROUP BY roles.id ORDER BY roles.level DESC, roles.name"));
    QList<StaffRoleRecord> result;
    while (query.next()) {
        result.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt(),
                       split(query.value(3))});
    }
    return result;
}

} // namespace devserver
