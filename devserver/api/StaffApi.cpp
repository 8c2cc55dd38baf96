#include "StaffApi.h"

#include "auth/Rights.h"
#include "http/Router.h"
#include "storage/OverviewStore.h"

#include <QJsonArray>

namespace devserver {

StaffApi::StaffApi(const OverviewStore &overview)
    : m_overview(overview)
{
}

void StaffApi::addRoutes(Router &router)
{
    router.add(Method::Get, QStringLiteral("/staff/access"), &StaffApi::access);
    router.add(Method::Get, QStringLiteral("/staff/overview"), [this](const ApiRequest &r) { return overview(r); });
}

ApiResponse StaffApi::access(const ApiRequest &request)
{
    if (auto refused = Rights::requireStaff(request))
        return *refused;
    return ApiResponse::json({{QStringLiteral("staff"), true},
                              {QStringLiteral("roles"), QJsonArray::fromStringList(request.principal->account.roles)}});
}

ApiResponse StaffApi::overview(const ApiRequest &request) const
{
    if (auto refused = Rights::requireStaff(request))
        return *refused;
    const OverviewCounts counts = m_overview.counts();
    return ApiResponse::json({{QStringLiteral("tickets"), counts.openTickets},
                              {QStringLiteral("reports"), counts.unresolvedReports},
                              {QStringLiteral("registered"), counts.registeredPlayers}});
}

} // namespace devserver
