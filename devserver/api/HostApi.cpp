/*
 * Serves the host's status, service actions, backups, incidents, logs and files under one base
 * path. The router admits an account with servers.read to all of these routes; the handlers then
 * work out the caller's GameServerRights afresh and refuse with 403 before asking the agent for
 * anything. Status is the exception: it answers every admitted reader and puts the caller's rights
 * in the body. When the agent itself refuses an action or a backup, its text goes back as 409.
 */
#include "HostApi.h"

#include "FileRoutes.h"
#include "GameServerRights.h"
#include "auth/Permissions.h"
#include "common/Timestamp.h"
#include "files/ServerFolders.h"
#include "host/HostAgent.h"
#include "http/BodyFields.h"
#include "http/Router.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// Typed as QJsonValue so that it can stand in a conditional expression beside another QJsonValue.
const QJsonValue Null(QJsonValue::Null);

// A missing figure becomes null rather than 0, so the client can tell "no value" from a true
// reading of 0.
QJsonValue numberOrNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : Null;
}

ApiResponse notManager()
{
    return ApiResponse::error(Status::Forbidden, QStringLiteral("Managing the host requires the panel's manage right "
                                                                "and servers.manage."));
}

ApiResponse notLogReader()
{
    return ApiResponse::error(Status::Forbidden, QStringLiteral("Reading host logs requires the panel's log right."));
}

// Shared by incidents() and log(), so both answer in the same shape. No lines give an empty array,
// and a line without a unit gets null, not an empty string.
QJsonObject entries(const QList<HostAgent::LogLine> &lines)
{
    QJsonArray array;
    for (const HostAgent::LogLine &line : lines) {
        array.append(QJsonObject{{QStringLiteral("time"), isoTimestamp(line.time)},
                                 {QStringLiteral("unit"), line.unit.isEmpty() ? Null : QJsonValue(line.unit)},
                                 {QStringLiteral("message"), line.message}});
    }
    return {{QStringLiteral("entries"), array}};
}

} // namespace

HostApi::HostApi(HostAgent &agent, MachineFigures &figures, const PanelAccessStore &panel, const ServerFolders &folders)
    : m_agent(agent)
    , m_figures(figures)
    , m_panel(panel)
    , m_folders(folders)
{
}

void HostApi::addRoutes(Router &router)
{
    // This is only the floor, for the POST routes too. The stricter checks sit in the handlers, so
    // a route added here has to bring its own.
    const Access readers = Access::permission(Permission::ServersRead);
    const QString base = QStringLiteral("/staff/infrastructure/host");
    router.add(Method::Get, base, readers, [this](const ApiRequest &r) { return status(r); });
    router.add(Method::Post, base + QStringLiteral("/action"), readers, [this](const ApiRequest &r) { return action(r); });
    router.add(Method::Post, base + QStringLiteral("/backup"), readers, [this](const ApiRequest &r) { return backup(r); });
    router.add(Method::Get, base + QStringLiteral("/incidents"), readers,
               [this](const ApiRequest &r) { return incidents(r); });
    router.add(Method::Get, base + QStringLiteral("/logs"), readers, [this](const ApiRequest &r) { return log(r); });
    // The callback returns either a refusal or the tree to work on, so the host's files are handed
    // out only after the rights check. It asks for canManage; canAccessFiles does not open these
    // files.
    FileRoutes::add(router, base + QStringLiteral("/files"), readers,
                    [this](const ApiRequest &request) -> std::variant<ApiResponse, FileTree> {
                        if (!GameServerRights::of(request.account(), m_panel).canManage)
                            return notManager();
                        return m_folders.hostFiles();
                    });
}

ApiResponse HostApi::status(const ApiRequest &request)
{
    const MachineFigures::Sample figures = m_figures.read();
    // Counters are cast to double, which holds whole numbers exactly up to 2^53, about 9 petabytes
    // when counting bytes.
    const QJsonObject metrics{
        {QStringLiteral("hostname"), figures.hostname},
        {QStringLiteral("cpuPercent"), numberOrNull(figures.cpuPercent)},
        {QStringLiteral("ramBytes"), double(figures.ramBytes)},
        {QStringLiteral("ramLimitBytes"), double(figures.ramLimitBytes)},
        {QStringLiteral("diskBytes"), double(figures.diskBytes)},
        {QStringLiteral("diskLimitBytes"), double(figures.diskLimitBytes)},
        {QStringLiteral("uptimeSeconds"), double(figures.uptimeSeconds)},
        {QStringLiteral("downloadBps"), numberOrNull(figures.downloadBps)},
        {QStringLiteral("uploadBps"), numberOrNull(figures.uploadBps)},
    };
    QJsonArray services;
    for (const HostAgent::Service &service : m_agent.services()) {
        // An unavailable service reports an empty state and substate, whatever the agent still
        // holds in them; the other fields are passed on regardless.
        services.append(QJsonObject{{QStringLiteral("id"), service.id},
                                    {QStringLiteral("name"), service.name},
                                    {QStringLiteral("available"), service.available},
                                    {QStringLiteral("state"), service.available ? service.state : QString()},
                                    {QStringLiteral("substate"), service.available ? service.substate : QString()},
                                    {QStringLiteral("autostart"), service.autostart},
                                    {QStringLiteral("manageable"), service.manageable}});
    }
    // Stays null as long as the agent has no backup to report.
    QJsonValue backup = Null;
    if (const std::optional<HostAgent::Backup> last = m_agent.lastBackup()) {
        backup = QJsonObject{{QStringLiteral("state"), last->state},
                             {QStringLiteral("time"), isoTimestamp(last->time)},
                             {QStringLiteral("name"), last->name}};
    }
    // These flags only inform the client. The other handlers check the rights again on each
    // request.
    const GameServerRights rights = GameServerRights::of(request.account(), m_panel);
    return ApiResponse::json({{QStringLiteral("metrics"), metrics},
                              {QStringLiteral("services"), services},
                              {QStringLiteral("backup"), backup},
                              {QStringLiteral("canReadLogs"), rights.canReadLogs},
                              {QStringLiteral("canManage"), rights.canManage}});
}

// The rights come before the body check, so a caller without them gets 403 even for a malformed
// request. Once requireStrings has passed, both fields can be read without further checks.
ApiResponse HostApi::action(const ApiRequest &request)
{
    if (!GameServerRights::of(request.account(), m_panel).canManage)
        return notManager();
    if (auto invalid = requireStrings(request.body, {QLatin1StringView("unit"), QLatin1StringView("action")}))
        return *invalid;
    // A text is the agent's reason for refusing; an empty optional means it took the request. The
    // answer therefore says "accepted" and makes no claim that the action has finished.
    if (const std::optional<QString> refusal = m_agent.act(request.body.value(QLatin1StringView("unit")).toString(),
                                                           request.body.value(QLatin1StringView("action")).toString()))
        return ApiResponse::error(Status::Conflict, *refusal);
    return ApiResponse::json({{QStringLiteral("accepted"), true}});
}

ApiResponse HostApi::backup(const ApiRequest &request)
{
    if (!GameServerRights::of(request.account(), m_panel).canManage)
        return notManager();
    // Works like act(): only a refusal carries a text.
    if (const std::optional<QString> refusal = m_agent.requestBackup())
        return ApiResponse::error(Status::Conflict, *refusal);
    return ApiResponse::json({{QStringLiteral("accepted"), true}});
}

ApiResponse HostApi::incidents(const ApiRequest &request) const
{
    if (!GameServerRights::of(request.account(), m_panel).canReadLogs)
        return notLogReader();
    return ApiResponse::json(entries(m_agent.incidents()));
}

ApiResponse HostApi::log(const ApiRequest &request) const
{
    if (!GameServerRights::of(request.account(), m_panel).canReadLogs)
        return notLogReader();
    // FullyDecoded turns escapes back into characters, so unit=a%40b reaches the agent as a@b.
    // Without the parameter the unit is an empty string, which is passed on as it is.
    const QString unit = request.query.queryItemValue(QStringLiteral("unit"), QUrl::FullyDecoded);
    const std::optional<QList<HostAgent::LogLine>> lines = m_agent.log(unit);
    // No list at all is a 404, while an empty list is a normal answer without entries.
    if (!lines)
        return ApiResponse::error(Status::NotFound, QStringLiteral("No log for the service %1").arg(unit));
    return ApiResponse::json(entries(*lines));
}

} // namespace devserver
