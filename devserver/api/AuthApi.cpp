/*
 * Signs accounts in by password and serves signed-in callers their account, permissions and
 * sign-out. Sign-in runs in two halves: login() checks the request, asks the throttle, starts the
 * password check and returns a deferred response; signedIn() later takes the result and creates
 * the session. The session store receives a digest of the token, while the token itself goes out
 * in the sign-in answer. Both halves must use the same throttle key and peer, so these travel with
 * the callback.
 */
#include "AuthApi.h"

#include "auth/PasswordHasher.h"
#include "auth/Tokens.h"
#include "common/ServerLog.h"
#include "common/Timestamp.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "storage/AccountStore.h"
#include "storage/AuditStore.h"
#include "storage/Database.h"
#include "storage/SessionStore.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// A missing or non-string value reads as an empty string, so callers that care must run
// requireStrings() first.
QString field(const ApiRequest &request, QLatin1StringView name)
{
    return request.body.value(name).toString();
}

// Reports the first field that is too long, or nothing. Length counts UTF-16 units: 200 pass, 201
// are refused.
std::optional<ApiResponse> requireShort(const ApiRequest &request, std::initializer_list<QLatin1StringView> names)
{
    for (QLatin1StringView name : names) {
        if (field(request, name).size() > AuthApi::MaxLabelLength) {
            return ApiResponse::error(Status::BadRequest, QStringLiteral("Field too long: %1 (at most %2 characters)")
                                                              .arg(name, QString::number(AuthApi::MaxLabelLength)));
        }
    }
    return std::nullopt;
}

ApiResponse tooManyAttempts(qint64 waitMs)
{
    // Rounds up, so that a client obeying the header does not come back too early: 1 ms and 1000
    // ms give 1 s, 1001 ms gives 2 s. Rounding down would turn 999 ms into 0.
    const qint64 seconds = (waitMs + 999) / 1000;
    ApiResponse response = ApiResponse::error(
        Status::TooManyRequests, QStringLiteral("Too many sign-in attempts. Try again in %1 s.").arg(seconds));
    response.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(seconds)});
    return response;
}

} // namespace

AuthApi::AuthApi(AccountStore &accounts, SessionStore &sessions, const PasswordHasher &hasher, AuditStore &audit)
    : m_accounts(accounts)
    , m_sessions(sessions)
    , m_hasher(hasher)
    , m_audit(audit)
    , m_verifier(hasher)
{
    // elapsed() has no meaning before the timer is started, and the throttle reckons its waits by
    // it.
    m_clock.start();
}

void AuthApi::addRoutes(Router &router)
{
    router.add(Method::Post, QStringLiteral("/auth/login"), Access::anyone(),
               [this](const ApiRequest &r) { return login(r); });
    router.add(Method::Get, QStringLiteral("/auth/me"), Access::signedIn(), [this](const ApiRequest &r) { return me(r); });
    router.add(Method::Get, QStringLiteral("/auth/permissions"), Access::signedIn(),
               [this](const ApiRequest &r) { return permissions(r); });
    router.add(Method::Post, QStringLiteral("/auth/logout"), Access::signedIn(),
               [this](const ApiRequest &r) { return logout(r); });
}

// The order matters: malformed requests are turned away before the throttle hears of them, and
// throttled ones before any account lookup or hashing is spent on them.
ApiResponse AuthApi::login(const ApiRequest &request)
{
    const QLatin1StringView login("login"), password("password"), device("device"), audience("audience");
    if (auto invalid = requireStrings(request.body, {login, password, device, audience}))
        return *invalid;
    if (auto invalid = requireShort(request, {device, audience}))
        return *invalid;

    // Lower case makes "Admin" and "admin" share one throttle entry; otherwise changing the case
    // would start a new one.
    const QString throttleKey = field(request, login).toLower();
    const QString peer = request.peer.toString();
    if (const qint64 waitMs = m_throttle.admit(throttleKey, peer, m_clock.elapsed()))
        return tooManyAttempts(waitMs);

    const std::optional<Credentials> credentials = m_accounts.findCredentials(field(request, login));
    // An unknown name costs as long as a wrong password.
    const QString stored = credentials ? credentials->passwordHash
                                       : PasswordHasher::decoy(m_accounts.passwordHashes(), m_hasher.iterations());
    // Account 0 stands in for an unknown name and is not stored, since signedIn() is then told the
    // attempt failed. The empty token hash and times are filled in there.
    NewSession session{credentials ? credentials->accountId : 0, {}, field(request, device), field(request, audience),
                       {}, {}};
    auto answer = std::make_shared<DeferredResponse>();
    // The callback may run after this request is gone, so it holds copies of what it needs and
    // shares ownership of the answer. Without the known flag, a match against the decoy would open
    // a session for account 0.
    m_verifier.verify(field(request, password), stored,
                      [this, answer, known = credentials.has_value(), session, throttleKey, peer](bool matches) {
                          answer->resolve(signedIn(known && matches, session, throttleKey, peer));
                      });
    return ApiResponse::later(answer);
}

// An unknown name and a wrong password get the same answer, so the reply does not tell which it
// was.
ApiResponse AuthApi::signedIn(bool accepted, NewSession session, const QString &throttleKey, const QString &peer)
{
    if (!accepted)
        return ApiResponse::error(Status::Unauthorized, QStringLiteral("Invalid credentials"));
    m_throttle.succeeded(throttleKey, peer);

    const QString token = Tokens::generate();
    session.tokenHash = Tokens::digest(token);
    session.createdAt = QDateTime::currentDateTimeUtc();
    // Both times come from one clock reading: a sign-in at 08:00 UTC expires at 20:00 UTC.
    session.expiresAt = session.createdAt.addSecs(SessionLifetimeSeconds);
    try {
        m_sessions.purgeExpired(session.createdAt);
        m_sessions.create(session);
        m_audit.security(session.accountId, QStringLiteral("Signed in: %1").arg(session.deviceName));
    } catch (const StorageError &error) {
        // Past the dispatcher, which answers this for handlers that answer at once.
        logLine(QStringLiteral("storage error: %1").arg(QString::fromStdString(error.what())));
        return ApiResponse::error(Status::InternalServerError, QStringLiteral("Internal server error"));
    }
    return ApiResponse::json(
        {{QStringLiteral("token"), token}, {QStringLiteral("expiresAt"), isoTimestamp(session.expiresAt)}});
}

ApiResponse AuthApi::me(const ApiRequest &request) const
{
    const Account &account = request.account();
    return ApiResponse::json({
        {QStringLiteral("id"), account.id},
        {QStringLiteral("username"), account.username},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("roles"), QJsonArray::fromStringList(account.roles)},
        {QStringLiteral("createdAt"), isoTimestamp(account.createdAt)},
    });
}

ApiResponse AuthApi::permissions(const ApiRequest &request) const
{
    return ApiResponse::json(
        {{QStringLiteral("permissions"), QJsonArray::fromStringList(request.account().permissions)}});
}

// Ends the calling session alone. The account is read from the request, so it is still at hand for
// the audit line after the revoke.
ApiResponse AuthApi::logout(const ApiRequest &request)
{
    m_sessions.revoke(request.principal->sessionId);
    m_audit.security(request.account().id, QStringLiteral("Signed out"));
    return ApiResponse::noContent();
}

} // namespace devserver
