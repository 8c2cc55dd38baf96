#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"
#include "storage/ApplicationStore.h"
#include "storage/DocumentStore.h"

namespace devserver {

class AuditStore;
class Database;
class Router;

// /workflow/recruitment: positions with their application forms, and the applications
// players sent, which staff rate, annotate and answer.
class RecruitmentApi
{
public:
    RecruitmentApi(Database &database, AuditStore &audit);

    void addRoutes(Router &router);

private:
    ApiResponse list() const;
    ApiResponse act(const ApiRequest &request);
    ApiResponse savePosition(const ApiRequest &request);
    // Status, rating, note and message: a change to one application, with its audit line.
    ApiResponse changeApplication(const ApiRequest &request, const QString &action);

    DocumentStore m_positions;
    ApplicationStore m_applications;
    AuditStore &m_audit;
};

} // namespace devserver
