/*
 * Resolves a bearer token in two steps, digest to session and session to account, and yields
 * nothing as soon as one fails.
 */
#include "Authenticator.h"

#include "Tokens.h"
#include "storage/AccountStore.h"
#include "storage/SessionStore.h"

namespace devserver {

Authenticator::Authenticator(SessionStore &sessions, AccountStore &accounts)
    : m_sessions(sessions)
    , m_accounts(accounts)
{
}

std::optional<Principal> Authenticator::resolve(const QString &token, const QDateTime &now)
{
    if (token.isEmpty())
        return std::nullopt;
    const std::optional<SessionRecord> session = m_sessions.findUnrevoked(Tokens::digest(token));
    // The expiry instant itself is already too late.
    if (!session || !(now < session->expiresAt))
        return std::nullopt;
    std::optional<Account> account = m_accounts.find(session->accountId);
    if (!account)
        return std::nullopt;
    // Reached only after both look-ups succeed, so a refused token does not count as activity.
    m_sessions.touch(*session, now);
    return Principal{session->id, std::move(*account), session->expiresAt};
}

} // namespace devserver
