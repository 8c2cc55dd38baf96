/*
 * Checks a request's account, staff role and permission. Each stronger function runs the weaker
 * one first and passes on its refusal, so the first unmet demand picks the answer: 401 without an
 * account, 403 after that.
 */
#include "Rights.h"

namespace devserver::Rights {

std::optional<ApiResponse> requireAccount(const ApiRequest &request)
{
    if (request.principal)
        return std::nullopt;
    return ApiResponse::error(ApiResponse::Status::Unauthorized,
                              request.bearerToken.isEmpty() ? QStringLiteral("Authentication required")
                                                            : QStringLiteral("Invalid or expired token"));
}

std::optional<ApiResponse> requireStaff(const ApiRequest &request)
{
    if (auto refused = requireAccount(request))
        return refused;
    // requireAccount() refused nothing, so the principal is set and can be dereferenced.
    if (request.principal->account.staff)
        return std::nullopt;
    return ApiResponse::error(ApiResponse::Status::Forbidden, QStringLiteral("Staff only"));
}

std::optional<ApiResponse> requirePermission(const ApiRequest &request, QStringView permission)
{
    if (auto refused = requireStaff(request))
        return refused;
    if (request.principal->account.permissions.contains(permission))
        return std::nullopt;
    return ApiResponse::error(ApiResponse::Status::Forbidden,
                              QStringLiteral("Missing permission: %1").arg(permission));
}

} // namespace devserver::Rights
