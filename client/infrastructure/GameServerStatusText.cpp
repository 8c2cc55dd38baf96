/*
 * Condenses the summary status into one line: a fixed text unless the server is online, else its
 * parts, as in "Online · 3/20 players" when no version is known.
 */
#include "GameServerStatusText.h"

#include "LocaleFormat.h"

QString GameServerStatusText::overviewLine(const GameServerStatus &status)
{
    if (status.state == QLatin1String("offline"))
        return tr("Server offline");
    // Catches every state besides "offline" and "online", including the default "unavailable".
    if (!status.isOnline())
        return tr("Server status unavailable");

    // A missing version is left out; missing player figures show as dashes.
    QStringList parts{tr("Online")};
    const QString version = status.minecraftVersion.value_or(QString());
    if (!version.isEmpty())
        parts.append(tr("Minecraft %1").arg(version));
    parts.append(tr("%1/%2 players")
                     .arg(LocaleFormat::countOrDash(status.onlinePlayers), LocaleFormat::countOrDash(status.maxPlayers)));
    return parts.join(QStringLiteral(" · "));
}
