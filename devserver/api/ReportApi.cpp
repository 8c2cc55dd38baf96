/*
 * Serves player reports to staff and applies one change per POST. act() checks the body and the
 * report id, then lets the branch for the named action validate its own fields and write through
 * the report store together with an audit entry. The report is read again afterwards, and that
 * fresh copy feeds both the staff audit and the answer. A refusal returns before this point, so
 * toStaffAudit is reached only after a change.
 */
#include "ReportApi.h"

#include "CaseJson.h"
#include "CaseRequest.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "storage/ReportStore.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// Words the audit entry by the new status: RESOLVED with the result "Player muted" gives "resolved
// the report: Player muted". Reopening leaves the result out, and a status without wording of its
// own falls through to the last line, which names it.
QString outcomeEntry(const QString &status, const QString &result)
{
    if (status == QLatin1String("RESOLVED"))
        return QStringLiteral("resolved the report: %1").arg(result);
    if (status == QLatin1String("DISMISSED"))
        return QStringLiteral("dismissed the report: %1").arg(result);
    if (status == QLatin1String("OPEN"))
        return QStringLiteral("reopened the report");
    return QStringLiteral("set the status to %1").arg(status);
}

} // namespace

ReportApi::ReportApi(ReportStore &reports, AuditStore &staffAudit)
    : m_reports(reports)
    , m_staffAudit(staffAudit)
{
}

void ReportApi::addRoutes(Router &router)
{
    router.add(Method::Get, QStringLiteral("/cases/reports"), Access::staff(),
               [this](const ApiRequest &r) { return list(r); });
    router.add(Method::Post, QStringLiteral("/cases/reports"), Access::staff(),
               [this](const ApiRequest &r) { return act(r); });
}

ApiResponse ReportApi::list(const ApiRequest &) const
{
    QJsonArray items;
    for (const Report &report : m_reports.all())
        items.append(CaseJson::report(report));
    return ApiResponse::json({{QStringLiteral("items"), items}});
}

ApiResponse ReportApi::act(const ApiRequest &request)
{
    const QJsonObject &body = request.body;
    if (auto missing = requireStrings(body, {QLatin1StringView("action"), QLatin1StringView("id")}))
        return *missing;
    const std::optional<qint64> id =
        CaseJson::caseId(body.value(QLatin1StringView("id")).toString(), CaseJson::ReportPrefix);
    // An id that cannot be parsed and one that matches no report get the same 404. Past this check
    // *id may be used freely.
    if (!id || !m_reports.find(*id))
        return ApiResponse::error(Status::NotFound, QStringLiteral("Report not found"));

    const QString action = body.value(QLatin1StringView("action")).toString();
    if (action == QLatin1String("priority")) {
        // The priority is checked against the known terms before the store is touched, so a
        // refused value changes nothing.
        if (auto invalid = CaseRequest::requireOneOf(body, QLatin1StringView("priority"), CaseTerms::Priorities))
            return *invalid;
        const QString priority = body.value(QLatin1StringView("priority")).toString();
        m_reports.setPriority(*id, priority,
                              CaseRequest::byCaller(request, QStringLiteral("set the priority to %1").arg(priority)));
    } else if (action == QLatin1String("claim")) {
        // Whether the caller may claim at all is settled before the status is looked at, so that
        // refusal wins when both are wrong.
        if (auto refused = CaseRequest::claimRefusal(request))
            return *refused;
        if (auto invalid = CaseRequest::requireOneOf(body, QLatin1StringView("status"), CaseTerms::ReportStatuses))
            return *invalid;
        const QString status = body.value(QLatin1StringView("status")).toString();
        m_reports.claim(*id, request.account().id, status,
                        CaseRequest::byCaller(request, QStringLiteral("claimed the report (%1)").arg(status)));
    } else if (action == QLatin1String("note")) {
        if (auto missing = requireStrings(body, {QLatin1StringView("text")}))
            return *missing;
        // Built once and used twice, so the note and its audit entry carry the same actor and
        // time.
        const AuditEntry audit = CaseRequest::byCaller(request, QStringLiteral("added an internal note"));
        m_reports.addNote(*id, {audit.actor, audit.at, body.value(QLatin1StringView("text")).toString()}, audit);
    } else if (action == QLatin1String("status")) {
        if (auto refused = setOutcome(request, *id))
            return *refused;
    } else {
        // An unknown action leaves here, before the staff audit.
        return CaseRequest::unknownAction(action);
    }
    const Report changed = *m_reports.find(*id);
    CaseRequest::toStaffAudit(m_staffAudit, request, QStringLiteral("Reports"), CaseJson::ReportPrefix + QString::number(*id),
                              changed.audit);
    return ApiResponse::json(CaseJson::report(changed));
}

std::optional<ApiResponse> ReportApi::setOutcome(const ApiRequest &request, qint64 id)
{
    const QJsonObject &body = request.body;
    if (auto invalid = CaseRequest::requireOneOf(body, QLatin1StringView("status"), CaseTerms::ReportStatuses))
        return invalid;
    const QString status = body.value(QLatin1StringView("status")).toString();
    // The reporter sees the outcome, so it is kept without stray blanks.
    const QString result = body.value(QLatin1StringView("result")).toString().trimmed();
    // Closing a report needs a result that is more than blanks: RESOLVED with "  " is trimmed to
    // nothing and answered with 400. Other statuses may come without a result, and the empty text
    // is then passed to the store.
    const bool closing = status == QLatin1String("RESOLVED") || status == QLatin1String("DISMISSED");
    if (closing && result.isEmpty())
        return ApiResponse::error(Status::BadRequest, QStringLiteral("A public outcome is required"));
    m_reports.setOutcome(id, status, result, CaseRequest::byCaller(request, outcomeEntry(status, result)));
    return std::nullopt;
}

} // namespace devserver
