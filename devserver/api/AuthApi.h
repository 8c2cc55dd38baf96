#pragma once

#include "auth/PasswordVerifier.h"
#include "auth/SignInThrottle.h"
#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

#include <QElapsedTimer>

namespace devserver {

class AccountStore;
class AuditStore;
class PasswordHasher;
class Router;
class SessionStore;
struct NewSession;

// /auth: sign-in, the signed-in account, its permissions and sign-out.
// Any account may sign in; staff access is a separate question (/staff/access).
class AuthApi
{
public:
    static constexpr qint64 SessionLifetimeSeconds = 12 * 60 * 60;
    // Device and audience are labels shown in session lists, not documents.
    static constexpr qsizetype MaxLabelLength = 200;

    AuthApi(AccountStore &accounts, SessionStore &sessions, const PasswordHasher &hasher, AuditStore &audit);

    void addRoutes(Router &router);

private:
    ApiResponse login(const ApiRequest &request);
    ApiResponse signedIn(bool accepted, NewSession session, const QString &throttleKey, const QString &peer);
    ApiResponse me(const ApiRequest &request) const;
    ApiResponse permissions(const ApiRequest &request) const;
    ApiResponse logout(const ApiRequest &request);

    AccountStore &m_accounts;
    SessionStore &m_sessions;
    const PasswordHasher &m_hasher;
    AuditStore &m_audit;
    SignInThrottle m_throttle;
    QElapsedTimer m_clock;
    PasswordVerifier m_verifier;   // last: its pending results call into the members above
};

} // namespace devserver
