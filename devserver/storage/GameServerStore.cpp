/*
 * Translates between rows of game_servers and GameServerConfig objects. load reads the whole
 * registry, insert adds a server, and savePower rewrites only the power state of an existing one.
 * Enumerated values are stored as names, which load parses back and refuses if unknown. Optional
 * values are stored as NULL, so that "not set" stays distinct from zero.
 */
#include "GameServerStore.h"

#include "Database.h"

namespace devserver {

namespace {

// The null test has to come first, because toLongLong would turn a NULL into 0 and a missing limit
// into a limit of zero.
std::optional<qint64> optionalNumber(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// Unwraps the result of a parse function. An unrecognised name ends the load with a StorageError
// such as "game server lobby has an unknown lifecycle", instead of letting a guessed value
// through.
template<typename T>
T required(std::optional<T> value, const QString &column, const QString &id)
{
    if (!value)
        throw StorageError(QStringLiteral("game server %1 has an unknown %2").arg(id, column).toStdString());
    return *value;
}

} // namespace

GameServerStore::GameServerStore(Database &database)
    : m_database(database)
{
}

// One row with an unknown name fails the whole call; no partial list is returned.
QList<GameServerConfig> GameServerStore::load() const
{
    // The value(n) calls below count columns in this SELECT from 0, so a column inserted in the
    // middle shifts all the later numbers. The id in ORDER BY settles ties between equal display
    // orders.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT id, name, kind, host, port, main_server, status_source, agent_silent, provisioned, lifecycle,"
        " failure, minecraft_version, fabric_version, bridge_version, max_players, telemetry, ram_limit_bytes,"
        " heap_max_mb, disk_bytes, disk_as_text, name_sample_limit, demo_players,"
        " pending_action, pending_queued, queue_ticket, restart_after_stop"
        " FROM game_servers ORDER BY display_order, id"));
    QList<GameServerConfig> servers;
    while (query.next()) {
        GameServerConfig server;
        server.id = query.value(0).toString();
        server.name = query.value(1).toString();
        server.kind = query.value(2).toString();
        server.host = query.value(3).toString();
        server.port = query.value(4).toInt();
        server.mainServer = query.value(5).toBool();
        server.statusSource = required(parseStatusSource(query.value(6).toString()), QStringLiteral("status source"),
                                       server.id);
        server.agentSilent = query.value(7).toBool();
        server.power.provisioned = query.value(8).toBool();
        server.power.lifecycle = required(parseLifecycle(query.value(9).toString()), QStringLiteral("lifecycle"),
                                          server.id);
        // A NULL reads as an empty string, which savePower turns back into NULL.
        server.power.failure = query.value(10).toString();
        server.minecraftVersion = query.value(11).toString();
        server.fabricVersion = query.value(12).toString();
        server.bridgeVersion = query.value(13).toString();
        server.maxPlayers = query.value(14).toInt();
        server.telemetry = required(parseTelemetry(query.value(15).toString()), QStringLiteral("telemetry"),
                                    server.id);
        server.ramLimitBytes = optionalNumber(query.value(16));
        // With a NULL the field is left as GameServerConfig initialises it; only a stored number
        // is narrowed to int.
        if (const std::optional<qint64> heap = optionalNumber(query.value(17)))
            server.heapMaxMb = int(*heap);
        server.diskBytes = optionalNumber(query.value(18));
        server.diskAsText = query.value(19).toBool();
        if (const std::optional<qint64> sample = optionalNumber(query.value(20)))
            server.nameSampleLimit = int(*sample);
        server.demoPlayers = query.value(21).toInt();
        // NULL means that no action is pending, so it is tested before parsing; required would
        // otherwise report it as an unknown action.
        if (!query.value(22).isNull()) {
            server.power.pendingAction = required(parsePowerAction(query.value(22).toString()),
                                                  QStringLiteral("pending action"), server.id);
        }
        server.power.queued = query.value(23).toBool();
        // A NULL ticket reads as 0, so the number means something only while queued is true.
        server.power.queueTicket = query.value(24).toLongLong();
        server.power.restartAfterStop = query.value(25).toBool();
        servers.append(server);
    }
    return servers;
}

// Overwrites the power columns together, so the caller must pass a complete record: a field left
// at its default replaces what was stored. An id that matches no row changes nothing and raises no
// error. The ticket is kept only while queued; a record with queued false stores NULL whatever its
// queueTicket holds.
void GameServerStore::savePower(const QString &id, const PowerRecord &power)
{
    m_database.exec(QStringLiteral(
        "UPDATE game_servers SET lifecycle = :lifecycle, provisioned = :provisioned, failure = :failure,"
        " pending_action = :action, pending_queued = :queued, queue_ticket = :ticket,"
        " restart_after_stop = :restart WHERE id = :id"),
        {{QStringLiteral(":lifecycle"), lifecycleName(power.lifecycle)},
         {QStringLiteral(":provisioned"), power.provisioned},
         {QStringLiteral(":failure"), power.failure.isEmpty() ? QVariant() : QVariant(power.failure)},
         {QStringLiteral(":action"), power.pendingAction ? QVariant(powerActionName(*power.pendingAction)) : QVariant()},
         {QStringLiteral(":queued"), power.queued},
         {QStringLiteral(":ticket"), power.queued ? QVariant(power.queueTicket) : QVariant()},
         {QStringLiteral(":restart"), power.restartAfterStop},
         {QStringLiteral(":id"), id}});
}

// The display order is worked out inside the INSERT as the highest one plus 1. After the eight
// demo servers, numbered 0 to 7, a new one gets 8; in an empty table COALESCE gives -1, so the
// first gets 0. main_server is left to its default of 0, so a new server cannot clash with the
// existing main one. An id already in use throws StorageError.
void GameServerStore::insert(const GameServerConfig &server)
{
    m_database.exec(QStringLiteral(
        "INSERT INTO game_servers (id, name, kind, host, port, display_order, status_source, provisioned, lifecycle,"
        " fabric_version, bridge_version, max_players, telemetry, ram_limit_bytes)"
        " VALUES (:id, :name, :kind, :host, :port,"
        " (SELECT COALESCE(MAX(display_order), -1) + 1 FROM game_servers), :source, :provisioned, :lifecycle,"
        " :fabric, :bridge, :maxPlayers, :telemetry, :ramLimit)"),
        {{QStringLiteral(":id"), server.id},
         {QStringLiteral(":name"), server.name},
         {QStringLiteral(":kind"), server.kind},
         {QStringLiteral(":host"), server.host},
         {QStringLiteral(":port"), server.port},
         {QStringLiteral(":source"), statusSourceName(server.statusSource)},
         {QStringLiteral(":provisioned"), server.power.provisioned},
         {QStringLiteral(":lifecycle"), lifecycleName(server.power.lifecycle)},
         {QStringLiteral(":fabric"), server.fabricVersion},
         {QStringLiteral(":bridge"), server.bridgeVersion},
         {QStringLiteral(":maxPlayers"), server.maxPlayers},
         {QStringLiteral(":telemetry"), QStringLiteral("memory-limit")},
         {QStringLiteral(":ramLimit"), server.ramLimitBytes ? QVariant(*server.ramLimitBytes) : QVariant()}});
}

} // namespace devserver
