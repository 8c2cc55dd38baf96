/*
 * Builds a route's access rule and checks a caller against it. refusal() goes from the weakest
 * demand to the strongest and stops at the first one unmet, so a missing account gives 401 before
 * staff or permissions can give 403.
 */
#include "Access.h"

#include "Permissions.h"

#include <algorithm>

namespace devserver {

using Status = ApiResponse::Status;

// Starts from Staff, so an empty list still demands a staff role.
Access Access::permissions(std::initializer_list<QStringView> names)
{
    Access access(Level::Staff);
    for (QStringView name : names) {
        // A misspelt permission would lock the route for everyone without a word.
        Q_ASSERT(std::find(Permission::All.begin(), Permission::All.end(), name) != Permission::All.end());
        access.m_permissions.append(name.toString());
    }
    return access;
}

std::optional<ApiResponse> Access::refusal(const std::optional<Principal> &caller, bool tokenSent) const
{
    // Comes before the caller check, so an expired token does not shut anyone out of an open
    // route.
    if (m_level == Level::Anyone)
        return std::nullopt;
    if (!caller) {
        return ApiResponse::error(Status::Unauthorized, tokenSent ? QStringLiteral("Invalid or expired token")
                                                                  : QStringLiteral("Authentication required"));
    }
    if (m_level == Level::SignedIn)
        return std::nullopt;
    if (!caller->account.staff)
        return ApiResponse::error(Status::Forbidden, QStringLiteral("Staff only"));
    for (const QString &permission : m_permissions) {
        if (!caller->account.permissions.contains(permission))
            return ApiResponse::error(Status::Forbidden, QStringLiteral("Missing permission: %1").arg(permission));
    }
    return std::nullopt;
}

} // namespace devserver
