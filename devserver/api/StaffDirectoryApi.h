#pragma once

#include "http/ApiResponse.h"

namespace devserver {

class AuditStore;
class Router;
class StaffDirectoryStore;

// /staff/users, /staff/roles and /staff/audit: read-only, each behind its own permission.
class StaffDirectoryApi
{
public:
    StaffDirectoryApi(StaffDirectoryStore &directory, AuditStore &audit);

    void addRoutes(Router &router);

private:
    ApiResponse users() const;
    ApiResponse roles() const;
    ApiResponse audit() const;

    StaffDirectoryStore &m_directory;
    AuditStore &m_audit;
};

} // namespace devserver
