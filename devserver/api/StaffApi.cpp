#include "StaffApi.h"

#include "auth/Rights.h"
#include "http/Router.h"

#include <QJsonArray>

namespace devserver {

void StaffApi::addRoutes(Router &router)
{
    router.add(Method::Get, QStringLiteral("/staff/access"), &StaffApi::access);
}

ApiResponse StaffApi::access(const ApiRequest &request)
{
    if (auto refused = Rights::requireStaff(request))
        return *refused;
    return ApiResponse::json({{QStringLiteral("staff"), true},
                              {QStringLiteral("roles"), QJsonArray::fromStringList(request.principal->account.roles)}});
}

} // namespace devserver
