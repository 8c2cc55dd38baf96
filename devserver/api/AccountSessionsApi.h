#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class AuditStore;
class Router;
class SessionStore;

// /auth/sessions and /auth/audit: the caller's own sessions in the application it signed in
// to, ending them, and the account's security history. A revoked token is refused from the
// next request on, since every request looks its session up.
class AccountSessionsApi
{
public:
    AccountSessionsApi(SessionStore &sessions, AuditStore &audit);

    void addRoutes(Router &router);

private:
    ApiResponse list(const ApiRequest &request) const;
    ApiResponse history(const ApiRequest &request) const;
    ApiResponse revokeOne(const ApiRequest &request);
    ApiResponse revokeOthers(const ApiRequest &request);

    SessionStore &m_sessions;
    AuditStore &m_audit;
};

} // namespace devserver
