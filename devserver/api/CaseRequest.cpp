/*
 * Shared checks and audit helpers for requests about cases. The checks return nothing when the
 * request may go on, and otherwise a finished error response that the handler can return as it is.
 */
#include "CaseRequest.h"

#include "http/BodyFields.h"
#include "storage/AuditStore.h"

namespace devserver::CaseRequest {

using Status = ApiResponse::Status;

// A missing field gets the answer of requireStrings(); a value outside the list, compared with
// regard to case, gets a 400 naming it.
std::optional<ApiResponse> requireOneOf(const QJsonObject &body, QLatin1StringView field, const QStringList &allowed)
{
    if (auto missing = requireStrings(body, {field}))
        return missing;
    const QString value = body.value(field).toString();
    if (!allowed.contains(value))
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown %1: %2").arg(field, value));
    return std::nullopt;
}

std::optional<ApiResponse> claimRefusal(const ApiRequest &request)
{
    if (auto missing = requireStrings(request.body, {QLatin1StringView("assigned")}))
        return missing;
    const QString assigned = request.body.value(QLatin1StringView("assigned")).toString();
    // Usernames are unique without regard to case.
    if (assigned.compare(request.account().username, Qt::CaseInsensitive) != 0)
        return ApiResponse::error(Status::Forbidden, QStringLiteral("A claim can only assign yourself"));
    return std::nullopt;
}

AuditEntry byCaller(const ApiRequest &request, const QString &entry)
{
    return {QDateTime::currentDateTimeUtc(), request.account().username, entry};
}

ApiResponse unknownAction(const QString &action)
{
    return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown action: %1").arg(action));
}

// Copies only the newest entry of the trail, so the caller must append its entry first; otherwise
// an older one would be logged again. An empty trail logs nothing.
void toStaffAudit(AuditStore &audit, const ApiRequest &request, const QString &family, const QString &caseId,
                  const QList<AuditEntry> &trail)
{
    if (!trail.isEmpty())
        audit.staff(request.account().id, QStringLiteral("%1: %2 %3").arg(family, caseId, trail.last().entry));
}

} // namespace devserver::CaseRequest
