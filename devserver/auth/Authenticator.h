#pragma once

#include "Account.h"

#include <optional>

namespace devserver {

class AccountStore;
class SessionStore;

// The one place that turns a bearer token into an account: the session must exist,
// be unrevoked and unexpired. A successful look-up counts as activity on the session.
class Authenticator
{
public:
    Authenticator(SessionStore &sessions, AccountStore &accounts);

    std::optional<Principal> resolve(const QString &token, const QDateTime &now);

private:
    SessionStore &m_sessions;
    AccountStore &m_accounts;
};

} // namespace devserver
