#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class AuditStore;
class ReportStore;
class Router;

// /cases/reports: player reports for staff. Changes are POSTs naming an `action`
// ("priority", "claim", "note", "status") and answer the report as it now stands.
class ReportApi
{
public:
    ReportApi(ReportStore &reports, AuditStore &staffAudit);

    void addRoutes(Router &router);

private:
    ApiResponse list(const ApiRequest &request) const;
    ApiResponse act(const ApiRequest &request);
    std::optional<ApiResponse> setOutcome(const ApiRequest &request, qint64 id);

    ReportStore &m_reports;
    AuditStore &m_staffAudit;
};

} // namespace devserver
