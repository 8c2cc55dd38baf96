/*
 * Keeps one server's record current by polling and derives from it what the detail screen shows.
 * Each load that changes something first adds to the figure trends and then emits changed; views
 * call the getters again, which compute their answers from the record on the spot. Until a record
 * has arrived the getters return empty or negative answers. Power actions take a separate path:
 * runPowerAction sends one request at a time, and its progress and error are kept beside the
 * record.
 */
#include "ServerDetail.h"

#include "Clock.h"
#include "GameServerLabels.h"
#include "GameServerRequests.h"
#include "LocaleFormat.h"
#include "StaffSession.h"

#include <cmath>

ServerDetail::ServerDetail(const ViewContext &context, const QString &id, QObject *parent)
    : QObject(parent), m_context(context), m_id(id),
      m_record(context.clock,
               [this] {
                   return GameServerRequests::request(GameServerRequests::serverPath(m_id),
                                                      m_context.session.token(), TimeoutMs);
               },
               context.api, {PeriodMs, PeriodicRefresh::Overlap::SkipWhileRunning, PeriodicRefresh::Leaving::Cancel},
               PolledLoad::OnFailure::KeepData,
               [](const Failure &failure) { return GameServerRequests::failureText(failure, tr("Server data unavailable")); },
               &GameServerRecord::read, this)
{
    connect(&m_record.load(), &PolledLoad::recovered, this, [this] { ++m_contentGeneration; });
    connect(&m_record.load(), &PolledLoad::changed, this, [this] {
        // Recorded before changed() goes out, so a view that reads figureTiles in response already
        // gets the newest point.
        if (showsRecord())
            recordFigures();
        Q_EMIT changed();
    });
    // Started last, with both signals connected, so that no result of the first load is missed.
    m_record.load().start();
}

ServerDetail::Heading ServerDetail::heading() const
{
    if (!record())
        return {};
    const GameServerRecord &r = *record();
    return {GameServerLabels::kindText(r), r.name, GameServerLabels::address(r), GameServerLabels::statusBadge(r)};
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
    return record() && record()->isMinecraftStatus();
}

bool ServerDetail::showsTabs() const
{
    return record() && record()->canAccessFiles;
}

// A Minecraft status record shows players whatever tab is set. If file access is withdrawn while
// Files is chosen, the console area is shown but m_tab stays, so Files returns along with the
// access.
ServerDetail::MainArea ServerDetail::mainArea() const
{
    if (isMinecraftStatus())
        return MainArea::Players;
    if (m_tab == Tab::Files && showsTabs())
        return MainArea::Files;
    return MainArea::ConsoleAndInstance;
}

// Each figure has a label, its text, whether it is trended, and the number to trend. A Minecraft
// status record yields the player count alone; others add CPU, then RAM or Java heap depending on
// whether a memory limit is reported, then uptime.
QList<ServerDetail::Figure> ServerDetail::figures() const
{
    if (!record())
        return {};
    const GameServerRecord &r = *record();
    const std::optional<double> players = r.onlinePlayers ? std::optional<double>(double(*r.onlinePlayers)) : std::nullopt;
    QList<Figure> figures{{tr("Players"), GameServerLabels::playerCount(r), true, players}};
    if (r.isMinecraftStatus())
        return figures;
    figures.append({tr("CPU"), LocaleFormat::cpuPercent(r.cpuPercent), true, r.cpuPercent});
    if (r.reportsMemoryLimit) {
        figures.append({tr("RAM"), LocaleFormat::mebibytes(r.ramBytes), true, r.ramBytes});
    } else {
        // Cuts the fraction off instead of rounding: 511.9 of 2048 reads "511 / 2048 MiB". Without
        // a maximum it reads "511 / — MiB", and without a used value just a dash.
        const auto whole = [](double mb) { return QString::number(std::trunc(mb), 'f', 0); };
        figures.append({tr("Java heap"),
                        r.heapUsedMb ? whole(*r.heapUsedMb) + QLatin1String(" / ")
                                           + (r.heapMaxMb ? whole(*r.heapMaxMb) : QStringLiteral("—"))
                                           + QLatin1String(" MiB")
                                     : QStringLiteral("—"),
                        true, r.heapUsedMb});
    }
    // Uptime only ever climbs: a line of it says nothing.
    figures.append({tr("Uptime"), LocaleFormat::uptime(r.uptimeSeconds), false, std::nullopt});
    return figures;
}

// One time stamp serves the whole pass, so the points of different figures line up. The label is
// the key of a trend, and figureTiles looks it up by the same label; RAM and Java heap therefore
// never share a line.
void ServerDetail::recordFigures()
{
    const qint64 now = m_context.clock.now().toMSecsSinceEpoch();
    for (const Figure &figure : figures()) {
        if (figure.trended)
            m_trends.add(figure.label, now, figure.amount);
    }
}

QList<ServerDetail::FigureTile> ServerDetail::figureTiles() const
{
    QList<FigureTile> tiles;
    for (const Figure &figure : figures())
        tiles.append({figure.label, figure.text, figure.trended ? m_trends.points(figure.label) : QList<FigureTrends::Point>()});
    return tiles;
}

// Missing values show as a dash, so the rows keep their places. The memory limit and network rows
// appear just for servers that report a memory limit.
QList<ServerDetail::Row> ServerDetail::instanceRows() const
{
    if (!record())
        return {};
    const GameServerRecord &r = *record();
    const auto textOrDash = [](const QString &value) { return value.isEmpty() ? QStringLiteral("—") : value; };
    QList<Row> rows{
        {tr("Minecraft"), textOrDash(r.minecraftVersion.value_or(QString()))},
        {tr("Fabric / Riridi"), textOrDash(r.fabricVersion) + QLatin1String(" / ") + textOrDash(r.bridgeVersion)},
        {tr("Last heartbeat"), GameServerLabels::heartbeat(r, m_context.locale)},
        {tr("Disk"), LocaleFormat::mebibytes(r.diskBytes)},
    };
    if (r.reportsMemoryLimit) {
        rows.append({tr("RAM limit"), LocaleFormat::mebibytes(r.ramLimitBytes)});
        rows.append({tr("Network in / out"), QStringLiteral("↓ ") + LocaleFormat::kilobitRate(r.downloadBps, m_context.locale)
                                                 + QStringLiteral(" · ↑ ")
                                                 + LocaleFormat::kilobitRate(r.uploadBps, m_context.locale)});
    }
    return rows;
}

QList<ServerDetail::Row> ServerDetail::playersPanelRows() const
{
    if (!record())
        return {};
    const QString version = record()->minecraftVersion.value_or(QString());
    return {{tr("Minecraft"), version.isEmpty() ? QStringLiteral("—") : version},
            {tr("Last response"), GameServerLabels::heartbeat(*record(), m_context.locale)}};
}

// Decides both what is offered and what runPowerAction will send, so a rule changed here changes
// both. A provisioned server gets its three buttons in any lifecycle, enabled as it allows:
// "stopped" enables Start, "running" enables Restart and Stop. One not provisioned gets a button
// only after a failure, to create it again.
QList<ServerDetail::PowerButton> ServerDetail::powerButtons() const
{
    if (!record() || !record()->canManage)
        return {};
    const GameServerRecord &r = *record();
    // Blocks on two things: a request of this object still awaiting its reply, and an action the
    // record says is pending, whoever asked for it.
    const bool free = m_actionInFlight.isEmpty() && !r.pendingAction;
    if (r.provisioned) {
        const bool startable = r.lifecycle == QLatin1String("stopped") || r.lifecycle == QLatin1String("failed");
        const bool running = r.lifecycle == QLatin1String("running");
        return {
            {tr("Start"), QStringLiteral("start"), free && startable},
            {tr("Restart"), QStringLiteral("restart"), free && running},
            {tr("Stop"), QStringLiteral("stop"), free && running},
        };
    }
    if (r.lifecycle == QLatin1String("failed"))
        return {{tr("Retry creation"), QStringLiteral("create"), free}};
    return {};
}

QString ServerDetail::pendingText() const
{
    if (!record() || !record()->pendingAction)
        return QString();
    if (*record()->pendingAction == QLatin1String("power"))
        return tr("Sending power action…");
    return tr("Queued · %1").arg(*record()->pendingAction);
}

// The user's own failed action outranks the failure in the record, and stays until the next action
// is started.
QString ServerDetail::alertText() const
{
    if (!m_actionError.isEmpty())
        return m_actionError;
    return record() ? record()->failure : QString();
}

bool ServerDetail::showsPanelNote() const
{
    return m_id == QLatin1String("thornvale-live") && record() && (!record()->canManage || !record()->canAccessFiles);
}

QStringList ServerDetail::playerNames() const
{
    return record() ? record()->playerNames : QStringList();
}

bool ServerDetail::isOnline() const
{
    return record() && record()->isOnline();
}

// Compares the reported count with the names received: a count of 12 with 10 names gives "10 of
// 12". With no count, or with names for everyone, there is nothing to add and the note is empty.
QString ServerDetail::playersPanelNote() const
{
    if (!isOnline())
        return tr("Player list unavailable.");
    if (!record()->onlinePlayers)
        return QString();
    const qint64 reported = playerNames().size();
    const qint64 count = *record()->onlinePlayers;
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
    return isOnline() ? tr("No players connected.") : tr("Player list unavailable.");
}

bool ServerDetail::canReadLogs() const
{
    return record() && record()->canReadLogs;
}

// Asks the session, not the record, so unlike canReadLogs it can be true before the first record
// has loaded.
bool ServerDetail::isOperator() const
{
    return m_context.session.hasPermission(QStringLiteral("servers.manage"));
}

bool ServerDetail::fullConsole() const
{
    return record() && record()->fullConsole;
}

// Checks the action against the current buttons, since the state may have moved on after the
// button was drawn; an action no longer enabled is dropped silently.
void ServerDetail::runPowerAction(const QString &action)
{
    const auto buttons = powerButtons();
    const bool allowed = std::any_of(buttons.begin(), buttons.end(),
                                     [&](const PowerButton &b) { return b.action == action && b.enabled; });
    if (!allowed)
        return;
    // Set before changed(), so the buttons are already disabled when views redraw, and a second
    // call is turned away by the check above.
    m_actionInFlight = action;
    m_actionError.clear();
    Q_EMIT changed();
    const auto request = GameServerRequests::request(GameServerRequests::serverPath(m_id, QStringLiteral("/actions")),
                                                     m_context.session.token(), ActionTimeoutMs,
                                                     QJsonObject{{QStringLiteral("action"), action}});
    // Runs to its own time-out; when the screen is gone its outcome is dropped.
    m_context.api.send(request, this, [this](const ApiResult &result) {
        if (!result.ok())
            m_actionError = GameServerRequests::failureText(*result.failure, tr("Operation failed"));
        // Cleared on success and failure alike, or the buttons would stay disabled. The record is
        // not touched here; a new lifecycle or pending action shows up with a later load.
        m_actionInFlight.clear();
        Q_EMIT changed();
    });
}
