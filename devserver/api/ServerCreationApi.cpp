/*
 * Creates a game server from a staff request. The route asks for the read permission, and create()
 * then checks the stronger right to manage, validates the body and turns away a key already in
 * use. Only then does it act, in a fixed order: folder, store, simulation. A folder that cannot be
 * prepared therefore ends the request before the server is stored or simulated.
 */
#include "ServerCreationApi.h"

#include "GameServerRights.h"
#include "auth/Permissions.h"
#include "files/ServerFolders.h"
#include "http/Router.h"
#include "simulation/NetworkSimulation.h"
#include "storage/GameServerStore.h"

#include <QRegularExpression>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// A 64-bit constant, so byte counts built from it are worked out in 64 bits too.
constexpr qint64 MiB = 1024 * 1024;
// Beyond the Java heap: the JVM's own memory and the agent.
constexpr qint64 OverheadBytes = 512 * MiB;

ApiResponse invalid(const QString &message)
{
    return ApiResponse::error(Status::BadRequest, message);
}

// toInt() gives 0 for a number that is not whole, so comparing it with the double exposes
// fractions: 1.5 becomes 0, differs and is refused, while 20.0 passes as 20. Strings fail at
// isDouble(). Both bounds are included.
bool isWhole(const QJsonValue &value, int low, int high)
{
    return value.isDouble() && value.toDouble() == double(value.toInt()) && value.toInt() >= low
        && value.toInt() <= high;
}

// The first field that is wrong, in words for the user; nothing when all are right.
std::optional<QString> refusalOf(const QJsonObject &body)
{
    // One letter and then 1 to 23 more characters make the 2 to 24 that the message promises. A
    // missing or non-string id reads as empty text and fails the pattern as well.
    static const QRegularExpression key(QStringLiteral("^[a-z][a-z0-9-]{1,23}$"));
    static const QStringList kinds{QStringLiteral("auth"), QStringLiteral("lobby"), QStringLiteral("survival"),
                                   QStringLiteral("custom")};
    const QJsonValue name = body.value(QLatin1StringView("name"));
    // Trimming serves this test alone: a name of blanks is refused, but create() stores the name
    // as it was sent, and the length check below counts its outer blanks.
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return QStringLiteral("Give the server a name");
    if (name.toString().size() > ServerCreationApi::MaxNameLength)
        return QStringLiteral("The name is longer than %1 characters").arg(ServerCreationApi::MaxNameLength);
    if (!key.match(body.value(QLatin1StringView("id")).toString()).hasMatch())
        return QStringLiteral("The server key must be 2 to 24 lowercase letters, digits or hyphens, beginning with a letter");
    if (!kinds.contains(body.value(QLatin1StringView("kind")).toString()))
        return QStringLiteral("The role must be auth, lobby, survival or custom");
    const QJsonValue memory = body.value(QLatin1StringView("memoryMb"));
    // The range check proves that the value is a whole number, and the two comparisons then leave
    // just the ends of the range: 900 passes the first and fails the second.
    if (!isWhole(memory, 768, 1024) || (memory.toInt() != 768 && memory.toInt() != 1024))
        return QStringLiteral("The Java heap must be 768 or 1024 MiB");
    if (!isWhole(body.value(QLatin1StringView("maxPlayers")), 1, 20))
        return QStringLiteral("Max players must be a whole number from 1 to 20");
    // Compared with a JSON true, so a missing field, the number 1 or the text "true" does not
    // count as consent.
    if (body.value(QLatin1StringView("acceptEula")) != QJsonValue(true))
        return QStringLiteral("The Minecraft EULA must be accepted");
    return std::nullopt;
}

} // namespace

ServerCreationApi::ServerCreationApi(NetworkSimulation &network, GameServerStore &store, const PanelAccessStore &panel,
                                     const ServerFolders &folders)
    : m_network(network)
    , m_store(store)
    , m_panel(panel)
    , m_folders(folders)
{
}

void ServerCreationApi::addRoutes(Router &router)
{
    router.add(Method::Post, QStringLiteral("/staff/game/servers"), Access::permission(Permission::ServersRead),
               [this](const ApiRequest &r) { return create(r); });
}

ApiResponse ServerCreationApi::create(const ApiRequest &request)
{
    // The route lets in accounts that may merely read servers, so the right to manage has to be
    // checked here.
    if (!GameServerRights::of(request.account(), m_panel).canManage)
        return ApiResponse::error(Status::Forbidden, QStringLiteral("Creating game servers requires the panel's "
                                                                    "manage right and servers.manage."));
    if (const std::optional<QString> refusal = refusalOf(request.body))
        return invalid(*refusal);
    const QString id = request.body.value(QLatin1StringView("id")).toString();
    if (m_network.find(id))
        return ApiResponse::error(Status::Conflict, QStringLiteral("A server with the key %1 exists already").arg(id));

    GameServerConfig config;
    config.id = id;
    config.name = request.body.value(QLatin1StringView("name")).toString();
    config.kind = request.body.value(QLatin1StringView("kind")).toString();
    // Each new instance gets a node address of its own in the network's range.
    config.host = QStringLiteral("10.40.1.%1").arg(10 + m_network.servers().size());
    config.fabricVersion = QStringLiteral("0.16.5");
    config.bridgeVersion = QStringLiteral("2.4.0");
    config.maxPlayers = request.body.value(QLatin1StringView("maxPlayers")).toInt();
    config.telemetry = Telemetry::MemoryLimit;
    // The limit is heap plus overhead: 768 MiB of heap gives 1280 MiB, and 1024 gives 1536.
    config.ramLimitBytes = qint64(request.body.value(QLatin1StringView("memoryMb")).toInt()) * MiB + OverheadBytes;
    config.power.lifecycle = Lifecycle::Creating;
    config.power.provisioned = false;

    // Comes before the insert, so a failure here leaves no stored server without a folder.
    if (!m_folders.prepareServer(config.id, config.name, config.maxPlayers, config.port))
        return ApiResponse::error(Status::InternalServerError, QStringLiteral("The server's folder could not be prepared"));
    m_store.insert(config);
    const SimulatedServer &server = m_network.add(config);
    return ApiResponse::json({{QStringLiteral("id"), server.id()}, {QStringLiteral("lifecycle"), QStringLiteral("creating")}},
                             Status::Created);
}

} // namespace devserver
