/*
 * Reads the JSON of game servers into plain values, in three shapes: the listing, the detailed
 * record and the summary status. The detailed record extends the listing, so both go through the
 * same readListing and agree on the shared fields. Those two refuse a value that is no object,
 * while the summary status always yields a result. Past that check no single field can make a read
 * fail.
 */
#include "GameServerRecord.h"

#include "JsonRead.h"

#include <QJsonArray>

namespace {

using JsonRead::Fields;

// An element that is no string becomes an empty one, so the result keeps the array's length and
// order.
QStringList texts(const QJsonArray &array)
{
    QStringList result;
    result.reserve(array.size());
    for (const QJsonValue &value : array)
        result.append(value.toString());
    return result;
}

// Takes the base type so that both read functions can share it; a GameServerRecord is passed as
// its listing part.
void readListing(const Fields &f, GameServerListing &r)
{
    r.id = f.text(QLatin1String("id"));
    r.name = f.text(QLatin1String("name"));
    r.kind = f.text(QLatin1String("kind"));
    r.host = f.text(QLatin1String("host"));
    r.port = f.integer(QLatin1String("port"));
    r.state = f.text(QLatin1String("state"));
    r.statusSource = f.text(QLatin1String("statusSource"));
    r.lifecycle = f.text(QLatin1String("lifecycle"));
    r.onlinePlayers = f.integer(QLatin1String("onlinePlayers"));
    r.maxPlayers = f.integer(QLatin1String("maxPlayers"));
    // Stays optional because GameServerLabels::versionLine treats a missing version differently
    // from an empty one.
    r.minecraftVersion = f.optionalText(QLatin1String("minecraftVersion"));
    r.lastHeartbeat = f.timestamp(QLatin1String("lastHeartbeat"));
}

void readDetail(const Fields &f, GameServerRecord &r)
{
    r.provisioned = f.flag(QLatin1String("provisioned"));
    r.pendingAction = f.optionalText(QLatin1String("pendingAction"));
    r.failure = f.text(QLatin1String("failure"));
    // Each element adds one item, so the list is as long as the array.
    for (const QJsonValue &player : f.array(QLatin1String("players")))
        r.playerNames.append(Fields(player).text(QLatin1String("name")));
    r.fabricVersion = f.text(QLatin1String("fabricVersion"));
    r.bridgeVersion = f.text(QLatin1String("bridgeVersion"));
    r.cpuPercent = f.number(QLatin1String("cpuPercent"));
    // Kept apart from the value: the flag tells whether ramBytes with its limit or the heap pair
    // applies, even if the figure itself can't be read.
    r.reportsMemoryLimit = f.has(QLatin1String("ramBytes"));
    r.ramBytes = f.numberOrDigits(QLatin1String("ramBytes"));
    r.ramLimitBytes = f.numberOrDigits(QLatin1String("ramLimitBytes"));
    r.downloadBps = f.number(QLatin1String("downloadBps"));
    r.uploadBps = f.number(QLatin1String("uploadBps"));
    r.heapUsedMb = f.number(QLatin1String("heapUsedMb"));
    r.heapMaxMb = f.number(QLatin1String("heapMaxMb"));
    r.uptimeSeconds = f.number(QLatin1String("uptimeSeconds"));
    r.diskBytes = f.numberOrDigits(QLatin1String("diskBytes"));
    r.logs = texts(f.array(QLatin1String("logs")));
    for (const QJsonValue &event : f.array(QLatin1String("events"))) {
        const Fields e(event);
        // The comparison is exact: "join" gives true and every other kind text gives false.
        r.events.append({e.timestamp(QLatin1String("time")), e.text(QLatin1String("playerName")),
                         e.text(QLatin1String("kind")) == QLatin1String("join")});
    }
    r.canManage = f.flag(QLatin1String("canManage"));
    r.canAccessFiles = f.flag(QLatin1String("canAccessFiles"));
    r.canReadLogs = f.flag(QLatin1String("canReadLogs"));
    r.fullConsole = f.flag(QLatin1String("fullConsole"));
}

} // namespace

std::optional<GameServerRecord> GameServerRecord::read(const QJsonValue &value)
{
    // Has to be decided here, since the two read steps below return nothing and can't report a
    // failure.
    if (!value.isObject())
        return std::nullopt;
    const Fields f(value);
    GameServerRecord r;
    readListing(f, r);
    readDetail(f, r);
    return r;
}

std::optional<GameServerListing> GameServerListing::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    GameServerListing r;
    readListing(Fields(value), r);
    return r;
}

GameServerStatus GameServerStatus::read(const QJsonValue &value)
{
    const Fields f(value);
    GameServerStatus s;
    // Assigned only when the answer carries a state, so that the default "unavailable" survives an
    // answer without one.
    if (const auto state = f.optionalText(QLatin1String("state")))
        s.state = *state;
    s.minecraftVersion = f.optionalText(QLatin1String("minecraftVersion"));
    s.onlinePlayers = f.integer(QLatin1String("onlinePlayers"));
    s.maxPlayers = f.integer(QLatin1String("maxPlayers"));
    return s;
}
