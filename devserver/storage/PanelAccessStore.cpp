/*
 * Works out what an account may do in the panel by combining the grants of all its roles, and adds
 * such grants to a role by name.
 */
#include "PanelAccessStore.h"

#include "Database.h"

namespace devserver {

PanelAccessStore::PanelAccessStore(const Database &database)
    : m_database(database)
{
}

PanelAccess PanelAccessStore::forAccount(qint64 accountId) const
{
    // MAX acts as an OR over the roles: manage values 0 and 1 give 1. Without any grant the
    // aggregate still returns one row of NULLs, which COALESCE turns into no rights.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT COALESCE(MAX(g.manage), 0), COALESCE(MAX(g.files), 0), COALESCE(MAX(g.logs_read), 0)"
        " FROM panel_grants g JOIN account_roles ar ON ar.role_id = g.role_id WHERE ar.account_id = :id"),
        {{QStringLiteral(":id"), accountId}});
    if (!query.next())
        return {};
    return {query.value(0).toBool(), query.value(1).toBool(), query.value(2).toBool()};
}

void PanelAccessStore::grant(const QString &roleName, const PanelAccess &access)
{
    // A role name that does not exist selects no row, so nothing is granted.
    m_database.exec(QStringLiteral(
        "INSERT INTO panel_grants (role_id, manage, files, logs_read)"
        " SELECT id, :manage, :files, :logs FROM roles WHERE name = :role"),
        {{QStringLiteral(":manage"), access.manage},
         {QStringLiteral(":files"), access.files},
         {QStringLiteral(":logs"), access.logsRead},
         {QStringLiteral(":role"), roleName}});
}

} // namespace devserver
