#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"
#include "storage/DocumentStore.h"

namespace devserver {

class AuditStore;
class Database;
class Router;

// /workflow/boards: the staff's shared project board. Tasks are stored as sent, so fields
// the server does not know come back unchanged; the server keeps each task's history.
class BoardApi
{
public:
    BoardApi(Database &database, AuditStore &audit);

    void addRoutes(Router &router);

private:
    ApiResponse list() const;
    ApiResponse act(const ApiRequest &request);
    ApiResponse saveTask(const ApiRequest &request);
    ApiResponse deleteTask(const ApiRequest &request);

    DocumentStore m_tasks;
    AuditStore &m_audit;
};

} // namespace devserver
