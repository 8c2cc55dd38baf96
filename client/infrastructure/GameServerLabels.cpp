#include "GameServerLabels.h"

#include "LocaleFormat.h"

#include <QCoreApplication>

namespace GameServerLabels {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("GameServerLabels", text);
}

QString text(const QJsonObject &record, const char *field)
{
    return record.value(QLatin1String(field)).toString();
}

QString countOrDash(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(qint64(value.toDouble())) : QStringLiteral("—");
}

} // namespace

QString kindLabel(const QString &kind)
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

QString stateLabel(const QString &state)
{
    if (state == QLatin1String("online"))
        return tr("Online");
    if (state == QLatin1String("offline"))
        return tr("Offline");
    if (state == QLatin1String("unavailable"))
        return tr("No heartbeat");
    return QString();
}

QString lifecycleLabel(const QString &lifecycle)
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

Badge statusBadge(const QJsonObject &record)
{
    const QString state = text(record, "state");
    Badge badge;
    badge.online = state == QLatin1String("online");
    badge.text = lifecycleLabel(text(record, "lifecycle"));
    if (badge.text.isEmpty()) {
        badge.text = text(record, "statusSource") == QLatin1String("minecraft") && state == QLatin1String("unavailable")
            ? tr("Status unavailable")
            : stateLabel(state);
    }
    return badge;
}

QString kindText(const QJsonObject &record)
{
    const QString id = text(record, "id");
    if (id == QLatin1String("thornvale-live"))
        return tr("Tarnhol Thornvale");
    if (id == QLatin1String("hetzner-test") && text(record, "host") == QLatin1String("127.0.0.1"))
        return tr("Tarnhol Core · Test");
    return kindLabel(text(record, "kind"));
}

QString playerCount(const QJsonObject &record)
{
    const QJsonValue online = record.value(QLatin1String("onlinePlayers"));
    if (!online.isDouble())
        return QStringLiteral("—");
    return countOrDash(online) + QLatin1Char('/') + countOrDash(record.value(QLatin1String("maxPlayers")));
}

QString heartbeat(const QJsonObject &record, const QLocale &locale)
{
    const auto moment = LocaleFormat::parseTimestamp(record.value(QLatin1String("lastHeartbeat")));
    return moment ? LocaleFormat::timeOfDay(*moment, locale) : QStringLiteral("—");
}

QString versionLine(const QJsonObject &record)
{
    const QJsonValue version = record.value(QLatin1String("minecraftVersion"));
    QString suffix;
    if (version.isString() && !version.toString().isEmpty())
        suffix = version.toString();
    else if ((version.isNull() || version.isUndefined()) && text(record, "statusSource") != QLatin1String("minecraft"))
        suffix = tr("Fabric 26.3");
    const QString kind = kindText(record);
    return suffix.isEmpty() ? kind : kind + QStringLiteral(" · ") + suffix;
}

} // namespace GameServerLabels
