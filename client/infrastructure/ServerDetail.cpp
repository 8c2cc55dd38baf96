#include "ServerDetail.h"

#include "GameServerLabels.h"
#include "GameServerRequests.h"
#include "LocaleFormat.h"
#include "PeriodicRefresh.h"
#include "StaffSession.h"

#include <QJsonArray>

ServerDetail::ServerDetail(StaffSession &session, ApiClient &api, Clock &clock, const QString &id, QObject *parent)
    : QObject(parent), m_session(session), m_api(api), m_id(id)
{
    using Refresh = PeriodicRefresh;
    m_poll = new Refresh(clock, PeriodMs, Refresh::Overlap::SkipWhileRunning, Refresh::Leaving::Cancel,
                         [this](Refresh::Run run) {
        const auto request = GameServerRequests::request(GameServerRequests::serverPath(m_id), m_session.token(),
                                                         TimeoutMs);
        run.send(m_api, request, this, [this](const ApiResult &result) {
            if (result.ok()) {
                if (!m_errorText.isEmpty())
                    ++m_contentGeneration;
                m_record = result.body.toObject();
                m_errorText.clear();
            } else {
                m_errorText = GameServerRequests::failureText(*result.failure, tr("Server data unavailable"));
            }
            Q_EMIT changed();
        });
    }, this);
    m_poll->start();
}

QJsonValue ServerDetail::field(const char *name) const
{
    return m_record ? m_record->value(QLatin1String(name)) : QJsonValue();
}

bool ServerDetail::flag(const char *name) const
{
    return field(name).toBool();
}

void ServerDetail::setTab(Tab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT changed();
}

bool ServerDetail::isMinecraftStatus() const
{
    return field("statusSource").toString() == QLatin1String("minecraft");
}

bool ServerDetail::showsTabs() const
{
    return flag("canAccessFiles");
}

ServerDetail::MainArea ServerDetail::mainArea() const
{
    if (isMinecraftStatus())
        return MainArea::Players;
    if (m_tab == Tab::Files && flag("canAccessFiles"))
        return MainArea::Files;
    return MainArea::ConsoleAndInstance;
}

QList<ServerDetail::Row> ServerDetail::figureTiles() const
{
    if (!m_record)
        return {};
    QList<Row> tiles{{tr("Players"), GameServerLabels::playerCount(*m_record)}};
    if (isMinecraftStatus())
        return tiles;
    tiles.append({tr("CPU"), LocaleFormat::cpuPercent(field("cpuPercent"))});
    if (m_record->contains(QLatin1String("ramBytes"))) {
        tiles.append({tr("RAM"), LocaleFormat::mebibytes(field("ramBytes"))});
    } else {
        const QJsonValue used = field("heapUsedMb");
        const QJsonValue max = field("heapMaxMb");
        const auto whole = [](const QJsonValue &v) { return QString::number(qint64(v.toDouble())); };
        tiles.append({tr("Java heap"), used.isDouble() ? whole(used) + QLatin1String(" / ")
                                                             + (max.isDouble() ? whole(max) : QStringLiteral("—"))
                                                             + QLatin1String(" MiB")
                                                       : QStringLiteral("—")});
    }
    tiles.append({tr("Uptime"), LocaleFormat::uptime(field("uptimeSeconds"))});
    return tiles;
}

QList<ServerDetail::Row> ServerDetail::instanceRows(const QLocale &locale) const
{
    if (!m_record)
        return {};
    const auto textOrDash = [this](const char *name) {
        const QString value = field(name).toString();
        return value.isEmpty() ? QStringLiteral("—") : value;
    };
    QList<Row> rows{
        {tr("Minecraft"), textOrDash("minecraftVersion")},
        {tr("Fabric / Riridi"), textOrDash("fabricVersion") + QLatin1String(" / ") + textOrDash("bridgeVersion")},
        {tr("Last heartbeat"), GameServerLabels::heartbeat(*m_record, locale)},
        {tr("Disk"), LocaleFormat::mebibytes(field("diskBytes"))},
    };
    if (m_record->contains(QLatin1String("ramBytes"))) {
        rows.append({tr("RAM limit"), LocaleFormat::mebibytes(field("ramLimitBytes"))});
        rows.append({tr("Network in / out"), QStringLiteral("↓ ") + LocaleFormat::kilobitRate(field("downloadBps"), locale)
                                                 + QStringLiteral(" · ↑ ")
                                                 + LocaleFormat::kilobitRate(field("uploadBps"), locale)});
    }
    return rows;
}

QList<ServerDetail::PowerButton> ServerDetail::powerButtons() const
{
    if (!flag("canManage"))
        return {};
    const QString lifecycle = field("lifecycle").toString();
    const bool pending = !field("pendingAction").isNull() && !field("pendingAction").isUndefined();
    const bool free = m_actionInFlight.isEmpty() && !pending;
    if (flag("provisioned")) {
        const bool startable = lifecycle == QLatin1String("stopped") || lifecycle == QLatin1String("failed");
        const bool running = lifecycle == QLatin1String("running");
        return {
            {tr("Start"), QStringLiteral("start"), free && startable},
            {tr("Restart"), QStringLiteral("restart"), free && running},
            {tr("Stop"), QStringLiteral("stop"), free && running},
        };
    }
    if (lifecycle == QLatin1String("failed"))
        return {{tr("Retry creation"), QStringLiteral("create"), free}};
    return {};
}

QString ServerDetail::pendingText() const
{
    const QJsonValue pending = field("pendingAction");
    if (!pending.isString())
        return QString();
    if (pending.toString() == QLatin1String("power"))
        return tr("Sending power action…");
    return tr("Queued · %1").arg(pending.toString());
}

QString ServerDetail::alertText() const
{
    if (!m_actionError.isEmpty())
        return m_actionError;
    return field("failure").toString();
}

bool ServerDetail::showsPanelNote() const
{
    return m_id == QLatin1String("thornvale-live") && (!flag("canManage") || !flag("canAccessFiles"));
}

QStringList ServerDetail::playerNames() const
{
    QStringList names;
    for (const QJsonValue &player : field("players").toArray())
        names.append(player.toObject().value(QLatin1String("name")).toString());
    return names;
}

QString ServerDetail::playersPanelNote() const
{
    if (field("state").toString() != QLatin1String("online"))
        return tr("Player list unavailable.");
    const QJsonValue online = field("onlinePlayers");
    if (!online.isDouble())
        return QString();
    const int reported = playerNames().size();
    const qint64 count = qint64(online.toDouble());
    if (count == 0)
        return tr("No players connected.");
    if (count > reported)
        return tr("Server reported %1 of %2 player names.").arg(reported).arg(count);
    return QString();
}

QString ServerDetail::instancePlayersNote() const
{
    if (!playerNames().isEmpty())
        return QString();
    return field("state").toString() == QLatin1String("online") ? tr("No players connected.")
                                                                 : tr("Player list unavailable.");
}

bool ServerDetail::canReadLogs() const
{
    return flag("canReadLogs");
}

bool ServerDetail::isOperator() const
{
    return m_session.hasPermission(QStringLiteral("servers.manage"));
}

bool ServerDetail::fullConsole() const
{
    return flag("fullConsole");
}

void ServerDetail::runPowerAction(const QString &action)
{
    const auto buttons = powerButtons();
    const bool allowed = std::any_of(buttons.begin(), buttons.end(),
                                     [&](const PowerButton &b) { return b.action == action && b.enabled; });
    if (!allowed)
        return;
    m_actionInFlight = action;
    m_actionError.clear();
    Q_EMIT changed();
    const auto request = GameServerRequests::request(GameServerRequests::serverPath(m_id, QStringLiteral("/actions")),
                                                     m_session.token(), ActionTimeoutMs,
                                                     QJsonObject{{QStringLiteral("action"), action}});
    // Runs to its own time-out; when the screen is gone its outcome is dropped.
    m_api.send(request, this, [this](const ApiResult &result) {
        if (!result.ok())
            m_actionError = GameServerRequests::failureText(*result.failure, tr("Operation failed"));
        m_actionInFlight.clear();
        Q_EMIT changed();
    });
}
