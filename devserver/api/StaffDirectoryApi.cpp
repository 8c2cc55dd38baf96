/*
 * Gives staff three read-only lists: staff members, roles and the staff audit. Each request reads
 * its store afresh and turns the records into a JSON array under one named key, so nothing is
 * cached between calls. The handlers check no rights themselves; the permission given with each
 * route in addRoutes() is what guards them.
 */
#include "StaffDirectoryApi.h"

#include "auth/Permissions.h"
#include "common/Timestamp.h"
#include "http/Router.h"
#include "storage/AuditStore.h"
#include "storage/StaffDirectoryStore.h"

#include <QJsonArray>

namespace devserver {

StaffDirectoryApi::StaffDirectoryApi(StaffDirectoryStore &directory, AuditStore &audit)
    : m_directory(directory)
    , m_audit(audit)
{
}

void StaffDirectoryApi::addRoutes(Router &router)
{
    router.add(Method::Get, QStringLiteral("/staff/users"), Access::permission(Permission::UsersRead),
               [this](const ApiRequest &) { return users(); });
    // Reading the roles takes the permission to manage them, unlike the other two lists, which ask
    // for a read permission.
    router.add(Method::Get, QStringLiteral("/staff/roles"), Access::permission(Permission::RolesManage),
               [this](const ApiRequest &) { return roles(); });
    router.add(Method::Get, QStringLiteral("/staff/audit"), Access::permission(Permission::AuditRead),
               [this](const ApiRequest &) { return audit(); });
}

ApiResponse StaffDirectoryApi::users() const
{
    QJsonArray users;
    for (const StaffMember &member : m_directory.members()) {
        // Ids go out as text, here and in the other lists, so a client does not handle them as
        // floating-point numbers.
        users.append(QJsonObject{{"id", QString::number(member.id)},
                                 {"username", member.username},
                                 {"email", member.email},
                                 {"roles", QJsonArray::fromStringList(member.roles)},
                                 {"status", member.status}});
    }
    // With no members the answer is still an object with an empty "users" array.
    return ApiResponse::json({{QStringLiteral("users"), users}});
}

ApiResponse StaffDirectoryApi::roles() const
{
    QJsonArray roles;
    for (const StaffRoleRecord &role : m_directory.roles()) {
        roles.append(QJsonObject{{"id", QString::number(role.id)},
                                 {"name", role.name},
                                 {"level", role.level},
                                 {"permissions", QJsonArray::fromStringList(role.permissions)}});
    }
    return ApiResponse::json({{QStringLiteral("roles"), roles}});
}

ApiResponse StaffDirectoryApi::audit() const
{
    QJsonArray events;
    for (const AuditLine &line : m_audit.staffLines()) {
        // A line may have no actor. The key is sent even then, with a JSON null, so that each
        // event has the same shape.
        events.append(QJsonObject{{"id", QString::number(line.id)},
                                  {"created_at", isoTimestamp(line.createdAt)},
                                  {"actor", line.actor ? QJsonValue(*line.actor) : QJsonValue()},
                                  {"action", line.action}});
    }
    return ApiResponse::json({{QStringLiteral("events"), events}});
}

} // namespace devserver
