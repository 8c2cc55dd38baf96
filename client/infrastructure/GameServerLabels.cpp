/*
 * Turns the fields of a game server listing into the short texts shown for it. The plain label
 * functions map known raw values to translated words and answer an unknown value with an empty
 * string. The functions that take a whole record build on them: statusBadge reads an empty
 * lifecycle label as the sign to show the state instead, and versionLine extends the kind text.
 */
#include "GameServerLabels.h"

#include "LocaleFormat.h"

QString GameServerLabels::kindLabel(const QString &kind)
{
    if (kind == QLatin1String("auth"))
        return tr("Auth");
    if (kind == QLatin1String("lobby"))
        return tr("Lobby");
    if (kind == QLatin1String("survival"))
        return tr("Survival");
    if (kind == QLatin1String("custom"))
        return tr("Custom");
    return QString();
}

QString GameServerLabels::stateLabel(const QString &state)
{
    if (state == QLatin1String("online"))
        return tr("Online");
    if (state == QLatin1String("offline"))
        return tr("Offline");
    if (state == QLatin1String("unavailable"))
        return tr("No heartbeat");
    return QString();
}

QString GameServerLabels::lifecycleLabel(const QString &lifecycle)
{
    if (lifecycle == QLatin1String("creating"))
        return tr("Creating");
    if (lifecycle == QLatin1String("starting"))
        return tr("Starting");
    if (lifecycle == QLatin1String("stopping"))
        return tr("Stopping");
    if (lifecycle == QLatin1String("failed"))
        return tr("Needs attention");
    return QString();
}

GameServerLabels::Badge GameServerLabels::statusBadge(const GameServerListing &record)
{
    Badge badge;
    badge.online = record.isOnline();
    // A known lifecycle step wins over the state: "starting" with state "offline" reads
    // "Starting". The online flag follows the state alone.
    badge.text = lifecycleLabel(record.lifecycle);
    if (badge.text.isEmpty()) {
        // stateLabel would say "No heartbeat" for "unavailable", so records whose status source is
        // "minecraft" get their own wording.
        badge.text = record.isMinecraftStatus() && record.state == QLatin1String("unavailable")
            ? tr("Status unavailable")
            : stateLabel(record.state);
    }
    return badge;
}

QString GameServerLabels::kindText(const GameServerListing &record)
{
    if (record.id == QLatin1String("thornvale-live"))
        return tr("Tarnhol Thornvale");
    // The id alone is not enough here: with another host the record falls through to the label of
    // its kind.
    if (record.id == QLatin1String("hetzner-test") && record.host == QLatin1String("127.0.0.1"))
        return tr("Tarnhol Core · Test");
    return kindLabel(record.kind);
}

QString GameServerLabels::playerCount(const GameServerListing &record)
{
    // Without a player count one dash replaces the whole figure; a missing maximum only affects
    // the part after the slash.
    if (!record.onlinePlayers)
        return QStringLiteral("—");
    return LocaleFormat::countOrDash(record.onlinePlayers) + QLatin1Char('/') + LocaleFormat::countOrDash(record.maxPlayers);
}

QString GameServerLabels::heartbeat(const GameServerListing &record, const QLocale &locale)
{
    return record.lastHeartbeat ? LocaleFormat::timeOfDay(*record.lastHeartbeat, locale) : QStringLiteral("—");
}

QString GameServerLabels::versionLine(const GameServerListing &record)
{
    QString suffix;
    // A non-empty version is shown and an empty one left out; an absent one gets the fixed text,
    // unless the status source is "minecraft".
    if (record.minecraftVersion && !record.minecraftVersion->isEmpty())
        suffix = *record.minecraftVersion;
    else if (!record.minecraftVersion && !record.isMinecraftStatus())
        suffix = tr("Fabric 26.3");
    const QString kind = kindText(record);
    return suffix.isEmpty() ? kind : kind + QStringLiteral(" · ") + suffix;
}

QString GameServerLabels::address(const GameServerListing &record)
{
    return record.host + QLatin1Char(':') + LocaleFormat::countOrDash(record.port);
}

