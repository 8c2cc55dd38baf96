/*
 * Reads the JSON answers about players into plain records. PlayerList::read() and
 * PlayerDetail::read() take a whole body and pass its entries to PlayerSummary::read() and
 * PunishmentRecord::read(). Those four give nothing when their value is not an object, and a list
 * drops such an entry and keeps the rest. PunishmentTime::read() has a result for any value, with
 * Absent as its fallback.
 */
#include "PlayerRecords.h"

#include "JsonRead.h"

#include <QJsonObject>

std::optional<PlayerSummary> PlayerSummary::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    PlayerSummary summary;
    summary.id = fields.text(QLatin1String("id"));
    summary.name = fields.text(QLatin1String("name"));
    summary.email = fields.text(QLatin1String("email"));
    summary.rank = fields.text(QLatin1String("rank"));
    summary.staffRole = fields.text(QLatin1String("staffRole"));
    summary.minecraftUuid = fields.text(QLatin1String("minecraftUuid"));
    summary.minecraftName = fields.text(QLatin1String("minecraftName"));
    summary.banned = fields.flag(QLatin1String("banned"));
    summary.joined = fields.timestamp(QLatin1String("joined"));
    return summary;
}

std::optional<PlayerList> PlayerList::read(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(body);
    PlayerList list;
    // One bad entry is skipped without failing the list, so the result can be shorter than the
    // array received.
    for (const QJsonValue &value : fields.array(QLatin1String("players"))) {
        // An account without an id cannot be opened.
        auto summary = PlayerSummary::read(value);
        if (summary && !summary->id.isEmpty())
            list.players.append(std::move(*summary));
    }
    list.canCreate = fields.flag(QLatin1String("canCreate"));
    list.canRevoke = fields.flag(QLatin1String("canRevoke"));
    list.canNote = fields.flag(QLatin1String("canNote"));
    return list;
}

const PlayerSummary *PlayerList::find(const QString &id) const
{
    // The pointer returned leads into players: it is valid only while the list lives and is not
    // changed. Should two accounts share an id, the first is found.
    for (const PlayerSummary &player : players) {
        if (player.id == id)
            return &player;
    }
    return nullptr;
}

PunishmentTime PunishmentTime::read(const QJsonValue &value)
{
    // Null is kept apart from a missing or unusable value because they read differently to staff:
    // null is shown as "Permanent", Absent as "Not available".
    if (value.isNull())
        return {Kind::Null, 0};
    if (const auto ms = JsonRead::integer(value))
        return {Kind::At, *ms};
    return {};
}

std::optional<PunishmentRecord> PunishmentRecord::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    PunishmentRecord record;
    // The id may come as text or as an integer; 42 becomes "42", and with neither the id is empty.
    // The fallback is worked out even when there is text, so it has to test the integer before
    // reading it.
    record.id = fields.optionalText(QLatin1String("id")).value_or(
        fields.integer(QLatin1String("id")) ? QString::number(*fields.integer(QLatin1String("id"))) : QString());
    record.punishmentId = fields.text(QLatin1String("punishmentId"));
    record.type = fields.text(QLatin1String("type"));
    record.reason = fields.text(QLatin1String("reason"));
    record.duration = fields.text(QLatin1String("duration"));
    record.author = fields.text(QLatin1String("author"));
    record.issuedAt = fields.integer(QLatin1String("issuedAt"));
    record.expiresAt = PunishmentTime::read(fields.value(QLatin1String("expiresAt")));
    // The date is kept twice: as text in the form received, with an integer written out in digits,
    // and below as a moment where it can be read as one.
    record.dateText = fields.optionalText(QLatin1String("date")).value_or(
        fields.integer(QLatin1String("date")) ? QString::number(*fields.integer(QLatin1String("date"))) : QString());
    record.date = fields.timestamp(QLatin1String("date"));
    const std::optional<qint64> revoked = fields.integer(QLatin1String("revokedAt"));
    // Zero means not revoked, so whoever reads the record only has to ask whether revokedAt is
    // set.
    if (revoked && *revoked != 0)
        record.revokedAt = revoked;
    record.revokedBy = fields.text(QLatin1String("revokedBy"));
    record.revokeReason = fields.text(QLatin1String("revokeReason"));
    return record;
}

std::optional<PlayerDetail> PlayerDetail::read(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(body);
    PlayerDetail detail;
    for (const QJsonValue &value : fields.array(QLatin1String("records"))) {
        // Entries that are not objects are left out; a record without an id is kept, unlike an
        // account in the list.
        if (auto record = PunishmentRecord::read(value))
            detail.records.append(std::move(*record));
    }
    detail.language = fields.text(QLatin1String("language"));
    // The connection stays unset, not empty, when the "minecraft" object or its text is missing.
    if (fields.value(QLatin1String("minecraft")).isObject()) {
        if (auto connection = fields.object(QLatin1String("minecraft")).optionalText(QLatin1String("connection")))
            detail.connection = connection;
    }
    // An object sets the metrics even when it is empty, and PlayerCareer then shows its statistics
    // caption with "—" in the tiles. Without an object they stay unset, which reads as no
    // connected game data.
    if (fields.value(QLatin1String("metrics")).isObject()) {
        QHash<QString, double> metrics;
        const QJsonObject object = fields.value(QLatin1String("metrics")).toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // An entry that is not a number is dropped by itself: with "deaths" as 3 and
            // "blocksMined" as text, deaths is kept and the other tile shows "—".
            if (const auto number = JsonRead::number(it.value()))
                metrics.insert(it.key(), *number);
        }
        detail.metrics = metrics;
    }
    return detail;
}
