#include "DashboardMetrics.h"

#include "LiveStatus.h"
#include "LocaleFormat.h"

#include <QCoreApplication>

namespace DashboardMetrics {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DashboardMetrics", text);
}

const QString Missing = QStringLiteral("—");

QString count(std::optional<qint64> value, const QLocale &locale)
{
    return value ? LocaleFormat::integer(*value, locale) : Missing;
}

} // namespace

QList<MetricCardInfo> cards(const LiveStatus &status, const QLocale &locale)
{
    const QString state = status.gameState();
    const bool online = state == QLatin1String("online");
    const QJsonValue players = status.gameServer().value(QLatin1String("onlinePlayers"));
    const QString onlinePlayers = online && players.isDouble() ? LocaleFormat::integer(qint64(players.toDouble()), locale)
                                                               : Missing;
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

} // namespace DashboardMetrics
