#include "AuthApi.h"

#include "auth/PasswordHasher.h"
#include "auth/Tokens.h"
#include "common/Timestamp.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "storage/AccountStore.h"
#include "storage/SessionStore.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

QString field(const ApiRequest &request, QLatin1StringView name)
{
    return request.body.value(name).toString();
}

} // namespace

AuthApi::AuthApi(AccountStore &accounts, SessionStore &sessions, const PasswordHasher &hasher)
    : m_accounts(accounts)
    , m_sessions(sessions)
    , m_hasher(hasher)
{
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

ApiResponse AuthApi::login(const ApiRequest &request)
{
    const QLatin1StringView login("login"), password("password"), device("device"), audience("audience");
    if (auto invalid = requireStrings(request.body, {login, password, device, audience}))
        return *invalid;

    const std::optional<Credentials> credentials = m_accounts.findCredentials(field(request, login));
    if (!credentials) {
        // Hash anyway so an unknown name takes as long as a wrong password.
        m_hasher.hash(field(request, password));
        return ApiResponse::error(Status::Unauthorized, QStringLiteral("Invalid credentials"));
    }
    if (!m_hasher.verify(field(request, password), credentials->passwordHash))
        return ApiResponse::error(Status::Unauthorized, QStringLiteral("Invalid credentials"));

    const QString token = Tokens::generate();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime expiresAt = now.addSecs(SessionLifetimeSeconds);
    m_sessions.create({credentials->accountId, Tokens::digest(token), field(request, device),
                       field(request, audience), now, expiresAt});
    return ApiResponse::json({{QStringLiteral("token"), token}, {QStringLiteral("expiresAt"), isoTimestamp(expiresAt)}});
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

ApiResponse AuthApi::logout(const ApiRequest &request)
{
    m_sessions.revoke(request.principal->sessionId);
    return ApiResponse::noContent();
}

} // namespace devserver
