/*
 * Answers two questions for staff accounts: which roles the caller has, and how many tickets,
 * reports and players there are.
 */
#include "StaffApi.h"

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
    // access() is static because the request's account tells it all it needs. An account without
    // staff access is stopped by the route's access rule, which is why the handler can answer
    // "staff": true without a check.
    router.add(Method::Get, QStringLiteral("/staff/access"), Access::staff(), &StaffApi::access);
    router.add(Method::Get, QStringLiteral("/staff/overview"), Access::staff(),
               [this](const ApiRequest &r) { return overview(r); });
}

ApiResponse StaffApi::access(const ApiRequest &request)
{
    return ApiResponse::json({{QStringLiteral("staff"), true},
                              {QStringLiteral("roles"), QJsonArray::fromStringList(request.account().roles)}});
}

ApiResponse StaffApi::overview(const ApiRequest &) const
{
    const OverviewCounts counts = m_overview.counts();
    return ApiResponse::json({{QStringLiteral("tickets"), counts.openTickets},
                              {QStringLiteral("reports"), counts.unresolvedReports},
                              {QStringLiteral("registered"), counts.registeredPlayers}});
}

} // namespace devserver
