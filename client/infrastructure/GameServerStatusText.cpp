#include "GameServerStatusText.h"

#include <QCoreApplication>

namespace GameServerStatusText {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("GameServerStatusText", text);
}

QString numberOrDash(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(qint64(value.toDouble())) : QStringLiteral("—");
}

} // namespace

QString overviewLine(const QJsonObject &status)
{
    const QString state = status.value(QLatin1String("state")).toString();
    if (state == QLatin1String("offline"))
        return tr("Server offline");
    if (state != QLatin1String("online"))
        return tr("Server status unavailable");

    // A missing version is left out; missing player figures show as dashes.
    QStringList parts{tr("Online")};
    const QString version = status.value(QLatin1String("minecraftVersion")).toString();
    if (!version.isEmpty())
        parts.append(tr("Minecraft %1").arg(version));
    parts.append(tr("%1/%2 players")
                     .arg(numberOrDash(status.value(QLatin1String("onlinePlayers"))),
                          numberOrDash(status.value(QLatin1String("maxPlayers")))));
    return parts.join(QStringLiteral(" · "));
}

} // namespace GameServerStatusText
