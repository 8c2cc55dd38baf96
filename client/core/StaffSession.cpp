/*
 * Runs the staff session from sign-in to sign-out. signIn() chains login, access check, profile
 * and permissions, passing the token along in the callbacks; m_token and m_user are set only by
 * establish(), once all four succeeded. m_busy keeps sign-in and sign-out from overlapping, while
 * a timer keeps checking access and ends the session on failure. changed() reports any state
 * change, signedInChanged() only a change of signed-in status.
 */
#include "StaffSession.h"

#include "Clock.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The token goes into a header of every later request, so only visible ASCII will do:
// a line break would add headers of the server's choosing.
std::optional<QString> tokenOf(const ApiResult &login)
{
    const QJsonValue value = login.body.toObject().value(QLatin1String("token"));
    if (login.noContent || !value.isString() || value.toString().isEmpty())
        return std::nullopt;
    const QString token = value.toString();
    for (const QChar c : token) {
        // Rejects the space (0x20), DEL (0x7f) and everything outside the range between them.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return std::nullopt;
    }
    return token;
}

} // namespace

StaffSession::StaffSession(ApiClient &api, Clock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_keepAliveTimer(clock.createTimer(this))
{
    connect(m_keepAliveTimer, &ClockTimer::timeout, this, &StaffSession::keepAlive);
}

void StaffSession::setLogin(const QString &login)
{
    if (login == m_login)
        return;
    m_login = login;
    Q_EMIT changed();
}

void StaffSession::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT changed();
}

ApiRequest StaffSession::sessionRequest(const QString &path, const QString &token) const
{
    ApiRequest request;
    request.path = path;
    request.token = token;
    request.timeoutMs = RequestTimeoutMs;
    request.rule = FailureRule::session();
    return request;
}

ApiRequest StaffSession::logoutRequest(const QString &token) const
{
    // Not the standard request: only the bearer header, and the answer is not read.
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/logout");
    request.token = token;
    request.timeoutMs = RequestTimeoutMs;
    request.rule = FailureRule::fixed(tr("Logout failed"));
    request.readsAnswer = false;
    return request;
}

// One authenticated link of the sign-in chain: next runs only on success, and any failure ends the
// whole attempt through failSignIn().
void StaffSession::requestStep(const QString &path, const QString &token,
                               std::function<void(const ApiResult &)> next)
{
    m_api.send(sessionRequest(path, token), this, [this, token, next](const ApiResult &result) {
        if (!result.ok())
            failSignIn(token, *result.failure);
        else
            next(result);
    });
}

void StaffSession::signIn()
{
    if (m_busy || m_login.isEmpty() || m_password.isEmpty())
        return;
    m_busy = true;
    m_errorText.clear();
    Q_EMIT changed();

    ApiRequest login = sessionRequest(QStringLiteral("/auth/login"), QString());
    // The credentials are copied into the body here, so edits made while the request runs do not
    // affect it.
    login.body = QJsonObject{
        {QStringLiteral("login"), m_login},
        {QStringLiteral("password"), m_password},
        {QStringLiteral("device"), QStringLiteral("KELDROWN desktop")},
        {QStringLiteral("audience"), QStringLiteral("keldrown")},
    };
    m_api.send(login, this, [this](const ApiResult &result) {
        if (!result.ok()) {
            failSignIn(QString(), *result.failure);
            return;
        }
        const std::optional<QString> checked = tokenOf(result);
        if (!checked) {
            failSignIn(QString(), Failure::unreadableAnswer());
            return;
        }
        const QString token = *checked;
        // Only the success of the access check matters; its body is ignored.
        requestStep(QStringLiteral("/staff/access"), token, [this, token](const ApiResult &) {
            requestStep(QStringLiteral("/auth/me"), token, [this, token](const ApiResult &me) {
                requestStep(QStringLiteral("/auth/permissions"), token, [this, token, me](const ApiResult &granted) {
                    SignedInUser user;
                    user.profile = me.body.toObject();
                    for (const QJsonValue &permission :
                         granted.body.toObject().value(QLatin1String("permissions")).toArray())
                        user.permissions.append(permission.toString());
                    establish(token, std::move(user));
                });
            });
        });
    });
}

// An empty token means there is nothing to revoke. Otherwise the attempt stays busy until the
// logout ends, and the original failure is shown whatever the logout's outcome.
void StaffSession::failSignIn(const QString &token, const Failure &failure)
{
    if (token.isEmpty()) {
        finishSignIn(failure.message);
        return;
    }
    // A token that will not be used must not stay valid on the server.
    const QString message = failure.message;
    m_api.send(logoutRequest(token), this, [this, message](const ApiResult &) { finishSignIn(message); });
}

void StaffSession::finishSignIn(const QString &errorText)
{
    m_errorText = errorText;
    // The password is dropped after success and failure alike; the login stays for another try.
    m_password.clear();
    m_busy = false;
    Q_EMIT changed();
}

void StaffSession::establish(const QString &token, SignedInUser user)
{
    // Token and user are set before finishSignIn() emits changed(), so its listeners already see
    // the signed-in state.
    m_token = token;
    m_user = std::move(user);
    m_keepAliveTimer->start(KeepAliveMs);
    finishSignIn(QString());
    Q_EMIT signedInChanged();
}

void StaffSession::endSession(const QString &errorText)
{
    m_keepAliveTimer->stop();
    // Read before the reset. If a failed keep-alive ends the session during a sign-out, the
    // logout's answer calls this again, and signedInChanged() is not repeated.
    const bool wasSignedIn = m_user.has_value();
    m_token.clear();
    m_user.reset();
    m_errorText = errorText;
    Q_EMIT changed();
    if (wasSignedIn)
        Q_EMIT signedInChanged();
}

void StaffSession::keepAlive()
{
    // The token identifies the session this check belongs to. If the user has since signed in
    // again with a different token, a late failure matches neither branch below and leaves the new
    // session alone.
    const QString token = m_token;
    m_api.send(sessionRequest(QStringLiteral("/staff/access"), token), this, [this, token](const ApiResult &result) {
        if (result.ok())
            return;
        if (m_token == token) {
            endSession(tr("Session unavailable. Sign in again."));
        } else if (m_token.isEmpty() && !m_busy) {
            // A sign-out finished first: the message of the last to complete stays.
            m_errorText = tr("Session unavailable. Sign in again.");
            Q_EMIT changed();
        }
    });
}

void StaffSession::signOut()
{
    if (m_busy || !isSignedIn())
        return;
    m_busy = true;
    Q_EMIT changed();
    // The user stays signed in until the answer arrives; then the local session ends even if the
    // server refused, with a message saying so.
    m_api.send(logoutRequest(m_token), this, [this](const ApiResult &result) {
        m_busy = false;
        endSession(result.ok() ? QString() : tr("Local logout only: server revocation failed."));
    });
}
