#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

#include <optional>

// Rights checks for handlers. Each returns the refusal to send, or nothing when allowed:
//     if (auto refused = Rights::requireStaff(request))
//         return *refused;
namespace devserver::Rights {

// 401 without a valid bearer token.
std::optional<ApiResponse> requireAccount(const ApiRequest &request);
// As requireAccount, then 403 for an account without a staff role.
std::optional<ApiResponse> requireStaff(const ApiRequest &request);
// As requireStaff, then 403 unless one of the account's roles grants the permission.
std::optional<ApiResponse> requirePermission(const ApiRequest &request, QStringView permission);

} // namespace devserver::Rights
