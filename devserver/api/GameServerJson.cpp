/*
 * Builds the JSON for game servers: a short record for the list, a full one for a single server
 * and totals for the network. detail() starts from listItem() and adds to it, so a field changed
 * there changes in both answers. Values that are not known are sent as null and not as 0 or an
 * empty text, which lets a client tell "no players" from "not reported".
 */
#include "GameServerJson.h"

#include "GameServerRights.h"
#include "common/Timestamp.h"
#include "simulation/NetworkSimulation.h"

#include <QJsonArray>

namespace devserver::GameServerJson {

namespace {

const QJsonValue Null(QJsonValue::Null);

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? Null : QJsonValue(text);
}

// Tests whether a value is there, not whether it is zero: an optional holding 0 gives 0, an empty
// one gives null. The number passes through double, which is exact for whole numbers up to 2^53.
template<typename T>
QJsonValue numberOrNull(const std::optional<T> &value)
{
    return value ? QJsonValue(double(*value)) : Null;
}

QJsonArray players(const SimulatedServer &server)
{
    QJsonArray array;
    for (const PlayerIdentity &player : server.reportedPlayers())
        array.append(QJsonObject{{QStringLiteral("uuid"), player.uuid}, {QStringLiteral("name"), player.name}});
    return array;
}

QJsonArray events(const SimulatedServer &server)
{
    QJsonArray array;
    for (const PlayerEvent &event : server.roster().events()) {
        array.append(QJsonObject{{QStringLiteral("time"), isoTimestamp(event.time)},
                                 {QStringLiteral("playerName"), event.playerName},
                                 {QStringLiteral("kind"), event.joined ? QStringLiteral("join") : QStringLiteral("leave")}});
    }
    return array;
}

// Only an agent that answers reports figures; some agents send disk use as a text of digits.
void addFigures(QJsonObject &record, const SimulatedServer &server)
{
    const GameServerConfig &config = server.config();
    const bool reported = server.managed();
    const ResourceFigures &figures = server.figures();
    // Hides every measured figure of a server that is not managed, whatever `figures` still holds.
    // The limits below come from the configuration and skip this test, so such a server can show a
    // null `ramBytes` next to a real `ramLimitBytes`.
    const auto figure = [reported](const auto &value) { return reported ? numberOrNull(value) : Null; };

    record.insert(QStringLiteral("cpuPercent"), figure(figures.cpuPercent()));
    // The telemetry kind decides which keys exist at all. A JavaHeap server has no `ramBytes` key,
    // not even a null one, and other kinds get neither group.
    if (config.telemetry == Telemetry::MemoryLimit) {
        record.insert(QStringLiteral("ramBytes"), figure(figures.ramBytes()));
        record.insert(QStringLiteral("ramLimitBytes"), numberOrNull(config.ramLimitBytes));
        // The rates are wrapped in an optional because numberOrNull() accepts nothing else. They
        // are null only when the server is not managed.
        record.insert(QStringLiteral("downloadBps"), figure(std::optional(figures.downloadBps())));
        record.insert(QStringLiteral("uploadBps"), figure(std::optional(figures.uploadBps())));
    } else if (config.telemetry == Telemetry::JavaHeap) {
        record.insert(QStringLiteral("heapUsedMb"), figure(figures.heapUsedMb()));
        record.insert(QStringLiteral("heapMaxMb"), numberOrNull(config.heapMaxMb));
    }
    record.insert(QStringLiteral("uptimeSeconds"), figure(figures.uptimeSeconds()));
    const std::optional<qint64> disk = figures.diskBytes();
    // Null wins over the format. Otherwise the same size goes out as "5000" or as 5000, depending
    // on the server's configuration, so clients must accept both.
    record.insert(QStringLiteral("diskBytes"), !reported || !disk ? Null
                                               : config.diskAsText ? QJsonValue(QString::number(*disk))
                                                                   : QJsonValue(double(*disk)));
}

} // namespace

QJsonObject listItem(const SimulatedServer &server)
{
    const GameServerConfig &config = server.config();
    return {
        {QStringLiteral("id"), config.id},
        {QStringLiteral("name"), config.name},
        {QStringLiteral("kind"), config.kind},
        {QStringLiteral("host"), config.host},
        {QStringLiteral("port"), config.port},
        {QStringLiteral("state"), stateName(server.state())},
        {QStringLiteral("statusSource"), statusSourceName(config.statusSource)},
        {QStringLiteral("lifecycle"), lifecycleName(server.lifecycle())},
        {QStringLiteral("onlinePlayers"), numberOrNull(server.onlinePlayers())},
        {QStringLiteral("maxPlayers"), numberOrNull(server.maxPlayers())},
        {QStringLiteral("minecraftVersion"), textOrNull(server.minecraftVersion())},
        {QStringLiteral("lastHeartbeat"), server.lastHeartbeat() ? QJsonValue(isoTimestamp(*server.lastHeartbeat())) : Null},
    };
}

QJsonObject detail(const SimulatedServer &server, const GameServerRights &rights)
{
    const GameServerConfig &config = server.config();
    const PowerRecord &power = server.power().record();
    const bool provisioned = power.provisioned;
    // Starts from the list record, so both answers agree on the shared fields.
    QJsonObject record = listItem(server);
    record.insert(QStringLiteral("provisioned"), provisioned);
    record.insert(QStringLiteral("pendingAction"), textOrNull(server.power().pendingAction()));
    record.insert(QStringLiteral("failure"), textOrNull(power.failure));
    record.insert(QStringLiteral("players"), players(server));
    // The configured versions are held back as null until the server is provisioned, even though
    // the configuration already names them.
    record.insert(QStringLiteral("fabricVersion"), textOrNull(provisioned ? config.fabricVersion : QString()));
    record.insert(QStringLiteral("bridgeVersion"), textOrNull(provisioned ? config.bridgeVersion : QString()));
    addFigures(record, server);
    record.insert(QStringLiteral("logs"), QJsonArray::fromStringList(server.console().recentLines()));
    record.insert(QStringLiteral("events"), events(server));
    record.insert(QStringLiteral("canManage"), rights.canManage);
    record.insert(QStringLiteral("canAccessFiles"), rights.canAccessFiles);
    record.insert(QStringLiteral("canReadLogs"), rights.canReadLogs);
    // The console with its command line, which only a server the panel reaches has.
    record.insert(QStringLiteral("fullConsole"), rights.canSendCommands && server.managed());
    return record;
}

QJsonObject networkSummary(const NetworkSimulation &network)
{
    const SimulatedServer *main = nullptr;
    int players = 0;
    int slotCount = 0;
    for (const SimulatedServer *server : network.servers()) {
        // The main server supplies the state and the version of the summary. Were several marked
        // as main, the last one in the list would count.
        if (server->config().mainServer)
            main = server;
        // Servers without a figure add nothing to the totals: 12 of 50, an unknown one and 3 of 20
        // make 15 of 70.
        players += server->onlinePlayers().value_or(0);
        slotCount += server->maxPlayers().value_or(0);
    }
    // Without a main server the state is Unavailable and the version null, while the player totals
    // still cover the servers there are.
    return {
        {QStringLiteral("state"), stateName(main ? main->state() : ServerState::Unavailable)},
        {QStringLiteral("minecraftVersion"), textOrNull(main ? main->minecraftVersion() : QString())},
        {QStringLiteral("onlinePlayers"), players},
        {QStringLiteral("maxPlayers"), slotCount},
    };
}

} // namespace devserver::GameServerJson
