#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"
#include "storage/CaseRecords.h"

#include <optional>

namespace devserver {

class AuditStore;

// What the ticket and report actions check alike.
namespace CaseRequest {

// 400 unless the body's field holds one of the allowed values.
std::optional<ApiResponse> requireOneOf(const QJsonObject &body, QLatin1StringView field, const QStringList &allowed);
// A claim assigns the caller: an `assigned` naming anyone else is refused with 403.
std::optional<ApiResponse> claimRefusal(const ApiRequest &request);
// The audit line of a change, made by the caller now.
AuditEntry byCaller(const ApiRequest &request, const QString &entry);
ApiResponse unknownAction(const QString &action);
// Repeats a change's line in the staff audit, where every family's changes are read:
// "<family>: <case id> <entry>", under the caller.
void toStaffAudit(AuditStore &audit, const ApiRequest &request, const QString &family, const QString &caseId,
                  const QList<AuditEntry> &trail);

} // namespace CaseRequest

} // namespace devserver
