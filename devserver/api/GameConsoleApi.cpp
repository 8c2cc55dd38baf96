/*
 * Lets staff read a simulated server's console, send it commands and ask what became of them. All
 * three handlers start with readableServer(), which finds the server and checks the panel's log
 * right, and go on only if it holds no refusal. output() turns the query into a ConsoleQuery and
 * returns a slice of the stream; send() validates a command, submits it to the network and records
 * it in the audit. The id that send() returns is the one commandStatus() expects in its path.
 */
#include "GameConsoleApi.h"

#include "auth/Permissions.h"
#include "http/Router.h"
#include "storage/AuditStore.h"
#include "simulation/ConsoleRead.h"
#include "simulation/NetworkSimulation.h"

namespace devserver {

namespace {

using Status = ApiResponse::Status;

ApiResponse badRequest(const QString &message)
{
    return ApiResponse::error(Status::BadRequest, message);
}

// Fills in the query; the refusal when an offset is not a whole number from 0, or both are given.
std::optional<ApiResponse> parseQuery(const QUrlQuery &url, ConsoleQuery *query)
{
    const bool after = url.hasQueryItem(QStringLiteral("after"));
    const bool before = url.hasQueryItem(QStringLiteral("before"));
    if (after && before)
        return badRequest(QStringLiteral("Ask for output after or before an offset, not both"));
    // The stream name is filled in before the early return, so it also counts in a query without
    // an offset. In that case `kind` and `offset` keep the defaults of ConsoleQuery.
    query->stream = url.queryItemValue(QStringLiteral("stream"), QUrl::FullyDecoded);
    if (!after && !before)
        return std::nullopt;
    const QString name = after ? QStringLiteral("after") : QStringLiteral("before");
    bool ok = false;
    // An empty value, as in "after=", fails to parse and is refused like "abc" or "-1", while
    // "after=0" is valid. The offset counts bytes, not characters or lines.
    query->offset = url.queryItemValue(name).toLongLong(&ok);
    if (!ok || query->offset < 0)
        return badRequest(QStringLiteral("%1 must be a byte offset: a whole number from 0").arg(name));
    query->kind = after ? ConsoleQuery::Kind::After : ConsoleQuery::Kind::Before;
    return std::nullopt;
}

// Only checks the command and does not alter it: trimming serves the blank test alone, and send()
// submits the text with its outer spaces.
std::optional<ApiResponse> invalidCommand(const QJsonValue &value)
{
    if (!value.isString())
        return badRequest(QStringLiteral("Missing field: command"));
    const QString command = value.toString();
    if (command.trimmed().isEmpty())
        return badRequest(QStringLiteral("Command must not be blank"));
    // Counts code points and not UTF-16 units. A command of 250 emoji outside the basic plane
    // takes 500 units in the QString and still fits.
    if (command.toUcs4().size() > GameConsoleApi::MaxCommandLength)
        return badRequest(QStringLiteral("Command must be at most %1 characters").arg(GameConsoleApi::MaxCommandLength));
    // A line break would forge console lines of its own.
    if (std::any_of(command.cbegin(), command.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return badRequest(QStringLiteral("Command must be a single line without control characters"));
    return std::nullopt;
}

} // namespace

GameConsoleApi::GameConsoleApi(NetworkSimulation &network, const PanelAccessStore &panel, AuditStore &audit)
    : m_network(network)
    , m_panel(panel)
    , m_audit(audit)
{
}

void GameConsoleApi::addRoutes(Router &router)
{
    const Access readers = Access::permission(Permission::ServersRead);
    router.add(Method::Get, QStringLiteral("/staff/game/servers/<id>/console"), readers,
               [this](const ApiRequest &r) { return output(r); });
    router.add(Method::Post, QStringLiteral("/staff/game/servers/<id>/console/commands"),
               Access::permissions({Permission::ServersRead, Permission::ServersManage}),
               [this](const ApiRequest &r) { return send(r); });
    router.add(Method::Get, QStringLiteral("/staff/game/servers/<id>/console/commands/<command>"), readers,
               [this](const ApiRequest &r) { return commandStatus(r); });
}

// Either `refusal` is set and `server` is null, or the other way round, so callers must test
// `refusal` before they use the pointer. An unknown id gives 404 before the panel's rights are
// looked at; a known server without the log right gives 403.
GameConsoleApi::Target GameConsoleApi::readableServer(const ApiRequest &request) const
{
    const SimulatedServer *server = m_network.find(request.pathParams.value(QStringLiteral("id")));
    if (!server)
        return {nullptr, {}, ApiResponse::error(Status::NotFound, QStringLiteral("Server not found"))};
    const GameServerRights rights = GameServerRights::of(request.account(), m_panel);
    if (!rights.canReadLogs) {
        return {nullptr, rights,
                ApiResponse::error(Status::Forbidden, QStringLiteral("Log access requires the logs.read permission."))};
    }
    return {server, rights, std::nullopt};
}

ApiResponse GameConsoleApi::output(const ApiRequest &request) const
{
    const Target target = readableServer(request);
    if (target.refusal)
        return *target.refusal;
    ConsoleQuery query;
    if (auto invalid = parseQuery(request.query, &query))
        return *invalid;

    const SimulatedServer &server = *target.server;
    const ConsoleSnapshot snapshot = ConsoleRead::read(server.console().stream(), query);
    // A stream can be readable while its server is not running. `canSend` therefore asks for three
    // things: a stream, a running server and the account's right to send.
    const bool running = server.lifecycle() == Lifecycle::Running;
    // An empty stream name means there is no stream to show: it is sent as null, and both
    // `connected` and `canSend` are false. `start`, `end` and `oldest` come from the same snapshot
    // as the output, so they describe the same moment.
    return ApiResponse::json({
        {QStringLiteral("stream"), snapshot.stream.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(snapshot.stream)},
        {QStringLiteral("start"), snapshot.slice.start},
        {QStringLiteral("end"), snapshot.slice.end},
        {QStringLiteral("oldest"), snapshot.oldest},
        {QStringLiteral("output"), QString::fromUtf8(snapshot.slice.output)},
        {QStringLiteral("connected"), !snapshot.stream.isEmpty()},
        {QStringLiteral("canSend"), !snapshot.stream.isEmpty() && running && target.rights.canSendCommands},
    });
}

ApiResponse GameConsoleApi::send(const ApiRequest &request)
{
    const Target target = readableServer(request);
    if (target.refusal)
        return *target.refusal;
    const QJsonValue command = request.body.value(QLatin1StringView("command"));
    if (auto invalid = invalidCommand(command))
        return *invalid;
    // No id means the network did not take the command, which is answered with 409. The audit line
    // is written after this check, so it lists only commands that were accepted.
    const std::optional<QString> id = m_network.submitCommand(target.server->id(), command.toString());
    if (!id)
        return ApiResponse::error(Status::Conflict, QStringLiteral("Commands need a running server"));
    m_audit.staff(request.account().id,
                  QStringLiteral("Console of %1: %2").arg(target.server->id(), command.toString()));
    return ApiResponse::json({{QStringLiteral("id"), *id}});
}

ApiResponse GameConsoleApi::commandStatus(const ApiRequest &request) const
{
    const Target target = readableServer(request);
    if (target.refusal)
        return *target.refusal;
    // The lookup takes the server's id along with the command's, so the status is asked for within
    // the server named by the path.
    const std::optional<CommandStatus> status =
        m_network.commandStatus(target.server->id(), request.pathParams.value(QStringLiteral("command")));
    if (!status)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Command not found"));
    return ApiResponse::json({{QStringLiteral("status"), commandStatusName(*status)}});
}

} // namespace devserver
