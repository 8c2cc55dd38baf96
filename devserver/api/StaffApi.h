#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class OverviewStore;
class Router;

// /staff: questions only staff accounts get answers to.
class StaffApi
{
public:
    explicit StaffApi(const OverviewStore &overview);

    void addRoutes(Router &router);

private:
    static ApiResponse access(const ApiRequest &request);
    ApiResponse overview(const ApiRequest &request) const;

    const OverviewStore &m_overview;
};

} // namespace devserver
