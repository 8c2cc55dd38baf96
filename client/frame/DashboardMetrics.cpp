/*
 * Derives the dashboard's metric cards from the live status and keeps no state. Players and
 * servers depend on the game state, the other three cards on the network overview.
 */
#include "DashboardMetrics.h"

#include "LiveStatus.h"
#include "LocaleFormat.h"

namespace {

const QString Missing = QStringLiteral("—");

QString count(std::optional<qint64> value, const QLocale &locale)
{
    // Zero is a real count and is shown as such; only an absent value becomes the dash.
    return value ? LocaleFormat::integer(*value, locale) : Missing;
}

} // namespace

QList<MetricCardInfo> DashboardMetrics::cards(const LiveStatus &status, const QLocale &locale)
{
    const QString state = status.gameState();
    const bool online = state == QLatin1String("online");
    // A player count is shown only while the game is online, even if the server record holds one.
    const QString onlinePlayers = online ? count(status.gameServer().onlinePlayers, locale) : Missing;
    const QString activeServers = online ? QStringLiteral("1")
        : state == QLatin1String("offline") ? QStringLiteral("0")
                                            : Missing;
    const QString gameNote = status.gameStatusText();
    const NetworkOverview overview = status.overview().value_or(NetworkOverview());
    // DashboardView matches cards to tiles by position, so their number and order must not vary
    // between calls.
    return {
        {tr("Online players"), QStringLiteral("people"), onlinePlayers, gameNote},
        {tr("Active servers"), QStringLiteral("server"), activeServers, gameNote},
        {tr("Open tickets"), QStringLiteral("ticket"), count(overview.tickets, locale),
         tr("Live open cases")},
        {tr("Pending reports"), QStringLiteral("flag"), count(overview.reports, locale),
         tr("Live unresolved reports")},
        {tr("Registered accounts"), QStringLiteral("people"),
         count(overview.registered, locale), tr("Core API")},
    };
}

