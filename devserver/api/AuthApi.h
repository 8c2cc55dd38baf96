#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class AccountStore;
class PasswordHasher;
class Router;
class SessionStore;

// /auth: sign-in, the signed-in account, its permissions and sign-out.
// Any account may sign in; staff access is a separate question (/staff/access).
class AuthApi
{
public:
    static constexpr qint64 SessionLifetimeSeconds = 12 * 60 * 60;

    AuthApi(AccountStore &accounts, SessionStore &sessions, const PasswordHasher &hasher);

    void addRoutes(Router &router);

private:
    ApiResponse login(const ApiRequest &request);
    ApiResponse me(const ApiRequest &request) const;
    ApiResponse permissions(const ApiRequest &request) const;
    ApiResponse logout(const ApiRequest &request);

    AccountStore &m_accounts;
    SessionStore &m_sessions;
    const PasswordHasher &m_hasher;
};

} // namespace devserver
