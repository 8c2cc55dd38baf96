#include "DashboardMetrics.h"

#include "LiveStatus.h"
#include "LocaleFormat.h"

namespace {

const QString Missing = QStringLiteral("—");

QString count(std::optional<qint64> value, const QLocale &locale)
{
    return value ? LocaleFormat::integer(*value, locale) : Missing;
}

} // namespace

QList<MetricCardInfo> DashboardMetrics::cards(const LiveStatus &status, const QLocale &locale)
{
    const QString state = status.gameState();
    const bool online = state == QLatin1String("online");
    const QString onlinePlayers = online ? count(status.gameServer().onlinePlayers, locale) : Missing;
    const QString activeServers = online ? QStringLiteral("1")
        : state == QLatin1String("offline") ? QStringLiteral("0")
                                            : Missing;
    const QString gameNote = status.gameStatusText();
    return {
        {tr("Online players"), QStringLiteral("people"), onlinePlayers, gameNote},
        {tr("Active servers"), QStringLiteral("server"), activeServers, gameNote},
        {tr("Open tickets"), QStringLiteral("ticket"), count(status.overviewCount(QStringLiteral("tickets")), locale),
         tr("Live open cases")},
        {tr("Pending reports"), QStringLiteral("flag"), count(status.overviewCount(QStringLiteral("reports")), locale),
         tr("Live unresolved reports")},
        {tr("Registered accounts"), QStringLiteral("people"),
         count(status.overviewCount(QStringLiteral("registered")), locale), tr("Core API")},
    };
}

