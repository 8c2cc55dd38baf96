/*
 * Lists the simulated game servers, shows one in detail and starts power actions on them. The
 * reading handlers take their data from NetworkSimulation and leave the JSON to GameServerJson.
 * action() is the only handler that changes something: it goes through the server, the panel
 * right, the body and the network's own refusal, then writes the audit line and answers with the
 * state that follows.
 */
#include "GameServerApi.h"

#include "GameServerJson.h"
#include "GameServerRights.h"
#include "auth/Permissions.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "storage/AuditStore.h"
#include "simulation/NetworkSimulation.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

ApiResponse notFound()
{
    return ApiResponse::error(Status::NotFound, QStringLiteral("Server not found"));
}

} // namespace

GameServerApi::GameServerApi(NetworkSimulation &network, const PanelAccessStore &panel, AuditStore &audit)
    : m_network(network)
    , m_panel(panel)
    , m_audit(audit)
{
}

void GameServerApi::addRoutes(Router &router)
{
    // One permission opens all four routes, including the POST. What the account may do beyond
    // reading is worked out for each request from its panel grants.
    const Access readers = Access::permission(Permission::ServersRead);
    router.add(Method::Get, QStringLiteral("/staff/game/server"), readers,
               [this](const ApiRequest &r) { return summary(r); });
    router.add(Method::Get, QStringLiteral("/staff/game/servers"), readers,
               [this](const ApiRequest &r) { return list(r); });
    router.add(Method::Get, QStringLiteral("/staff/game/servers/<id>"), readers,
               [this](const ApiRequest &r) { return detail(r); });
    // Managing also takes the panel's grant, which the handler checks.
    router.add(Method::Post, QStringLiteral("/staff/game/servers/<id>/actions"), readers,
               [this](const ApiRequest &r) { return action(r); });
}

ApiResponse GameServerApi::summary(const ApiRequest &) const
{
    return ApiResponse::json(GameServerJson::networkSummary(m_network));
}

ApiResponse GameServerApi::list(const ApiRequest &request) const
{
    QJsonArray servers;
    for (const SimulatedServer *server : m_network.servers())
        servers.append(GameServerJson::listItem(*server));
    // Rights belong to the account and not to a single server, so one `canManage` stands for the
    // whole list.
    const GameServerRights rights = GameServerRights::of(request.account(), m_panel);
    return ApiResponse::json({{QStringLiteral("servers"), servers}, {QStringLiteral("canManage"), rights.canManage}});
}

ApiResponse GameServerApi::detail(const ApiRequest &request) const
{
    const SimulatedServer *server = m_network.find(request.pathParams.value(QStringLiteral("id")));
    if (!server)
        return notFound();
    return ApiResponse::json(GameServerJson::detail(*server, GameServerRights::of(request.account(), m_panel)));
}

ApiResponse GameServerApi::action(const ApiRequest &request)
{
    const QString id = request.pathParams.value(QStringLiteral("id"));
    // An unknown id is answered before rights are checked, so it gives 404 even to an account that
    // may not manage servers.
    const SimulatedServer *server = m_network.find(id);
    if (!server)
        return notFound();
    if (!GameServerRights::of(request.account(), m_panel).canManage)
        return ApiResponse::error(Status::Forbidden, QStringLiteral("Managing game servers requires the panel's "
                                                                    "manage right and servers.manage."));
    // Once this has passed, toString() below reads a real string, and an unknown name can be
    // quoted back in the error.
    if (auto invalid = requireStrings(request.body, {QLatin1StringView("action")}))
        return *invalid;
    const QString name = request.body.value(QLatin1StringView("action")).toString();
    const std::optional<PowerAction> action = parsePowerAction(name);
    if (!action)
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown action: %1").arg(name));
    // The network returns a text when it refuses and nothing when it accepts. The text goes to the
    // client as it is, with 409, because the request was well formed but does not fit the server's
    // current state.
    if (const std::optional<QString> refusal = m_network.request(id, *action))
        return ApiResponse::error(Status::Conflict, *refusal);
    // Written after the network has accepted, so refused actions leave no line here.
    m_audit.staff(request.account().id, QStringLiteral("Servers: %1 %2").arg(name, id));
    // `server` was looked up before the request but is read only now, so the lifecycle and pending
    // action are those after it was accepted. An empty pending action is sent as null.
    return ApiResponse::json({{QStringLiteral("accepted"), true},
                              {QStringLiteral("action"), name},
                              {QStringLiteral("lifecycle"), lifecycleName(server->lifecycle())},
                              {QStringLiteral("pendingAction"), server->power().pendingAction().isEmpty()
                                   ? QJsonValue(QJsonValue::Null) : QJsonValue(server->power().pendingAction())}});
}

} // namespace devserver
