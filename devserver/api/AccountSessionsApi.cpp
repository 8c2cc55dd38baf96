/*
 * Lets a signed-in account list and end its own sessions and read its security log. The account
 * comes from the request's principal, not from the path or body, and the session handlers narrow
 * further to the audience of the calling session, which they look up on each request. Ending
 * sessions changes the session store first and then adds a line to the audit store. The routes
 * capture this object, so it and both stores must outlive the router's use of them.
 */
#include "AccountSessionsApi.h"

#include "common/Timestamp.h"
#include "http/Router.h"
#include "storage/AuditStore.h"
#include "storage/SessionStore.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// Dereferences the principal unchecked, so it may serve only routes that require sign-in. If the
// caller's session is no longer found, the audience is a null string.
QString audienceOf(const SessionStore &sessions, const ApiRequest &request)
{
    const std::optional<SessionInfo> own = sessions.find(request.principal->sessionId);
    return own ? own->audience : QString();
}

} // namespace

AccountSessionsApi::AccountSessionsApi(SessionStore &sessions, AuditStore &audit)
    : m_sessions(sessions)
    , m_audit(audit)
{
}

void AccountSessionsApi::addRoutes(Router &router)
{
    const Access anyAccount = Access::signedIn();
    router.add(Method::Get, QStringLiteral("/auth/sessions"), anyAccount,
               [this](const ApiRequest &r) { return list(r); });
    // This path also fits the <id> pattern below; ending up there, "others" would fail as a number
    // and get a 404.
    router.add(Method::Delete, QStringLiteral("/auth/sessions/others"), anyAccount,
               [this](const ApiRequest &r) { return revokeOthers(r); });
    router.add(Method::Delete, QStringLiteral("/auth/sessions/<id>"), anyAccount,
               [this](const ApiRequest &r) { return revokeOne(r); });
    router.add(Method::Get, QStringLiteral("/auth/audit"), anyAccount,
               [this](const ApiRequest &r) { return history(r); });
}

ApiResponse AccountSessionsApi::list(const ApiRequest &request) const
{
    QJsonArray sessions;
    const QList<SessionInfo> active = m_sessions.active(request.account().id, audienceOf(m_sessions, request),
                                                        QDateTime::currentDateTimeUtc());
    for (const SessionInfo &session : active) {
        // Sent as text, a 64-bit id survives readers that hold JSON numbers as doubles, which are
        // exact only up to 2^53.
        sessions.append(QJsonObject{{"id", QString::number(session.id)},
                                    {"device_name", session.deviceName},
                                    {"created_at", isoTimestamp(session.createdAt)}});
    }
    return ApiResponse::json({{QStringLiteral("sessions"), sessions},
                              {QStringLiteral("currentSession"), QString::number(request.principal->sessionId)}});
}

ApiResponse AccountSessionsApi::history(const ApiRequest &request) const
{
    QJsonArray events;
    for (const AuditLine &line : m_audit.securityLines(request.account().id)) {
        events.append(QJsonObject{{"id", QString::number(line.id)},
                                  {"created_at", isoTimestamp(line.createdAt)},
                                  {"action", line.action}});
    }
    return ApiResponse::json({{QStringLiteral("events"), events}});
}

// Looks the id up among the caller's own active sessions before revoking, because revoke() is
// given nothing but the id. The calling session is not excluded here.
ApiResponse AccountSessionsApi::revokeOne(const ApiRequest &request)
{
    bool numeric = false;
    // A failed conversion yields 0, so only the flag tells "abc" from a real "0".
    const qint64 id = request.pathParams.value(QStringLiteral("id")).toLongLong(&numeric);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<SessionInfo> active = m_sessions.active(request.account().id, audienceOf(m_sessions, request), now);
    const auto session = std::find_if(active.cbegin(), active.cend(), [id](const SessionInfo &s) { return s.id == id; });
    // Another account's session is as unknown as one that never was.
    if (!numeric || session == active.cend())
        return ApiResponse::error(Status::NotFound, QStringLiteral("Session not found"));
    m_sessions.revoke(id);
    // The iterator points into the local list, so the device name is still readable after the
    // revoke.
    m_audit.security(request.account().id, QStringLiteral("Session ended: %1").arg(session->deviceName));
    return ApiResponse::noContent();
}

ApiResponse AccountSessionsApi::revokeOthers(const ApiRequest &request)
{
    const QList<qint64> ended = m_sessions.revokeOthers(request.account().id, audienceOf(m_sessions, request),
                                                        request.principal->sessionId, QDateTime::currentDateTimeUtc());
    // Written even when nothing was ended; the count is then 0.
    m_audit.security(request.account().id, QStringLiteral("Other sessions ended: %1").arg(ended.size()));
    return ApiResponse::noContent();
}

} // namespace devserver
