/*
 * Drives the host view: it polls the host status, derives the shown texts, tiles and service rows
 * from the latest record, and sends operations to the host. Each change of the status load records
 * trend figures, brings the log model up to date and only then emits changed, so listeners find
 * all three in step. Changes of the log model are passed on through the same signal. The derived
 * values are computed on each call and allow for a status that has not arrived yet. Operations run
 * one at a time under m_operating, and a successful one restarts the poll.
 */
#include "HostOverview.h"

#include "Clock.h"
#include "GameServerRequests.h"
#include "LocaleFormat.h"
#include "StaffSession.h"

// The request callback asks the session for its token on each poll instead of keeping the one from
// construction.
HostOverview::HostOverview(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context),
      m_status(context.clock,
               [this] { return HostRequests::request(QString(), m_context.session.token(), HostRequests::TimeoutMs); },
               context.api, {PeriodMs, PeriodicRefresh::Overlap::SkipWhileRunning, PeriodicRefresh::Leaving::Cancel},
               PolledLoad::OnFailure::KeepData,
               [](const Failure &failure) { return GameServerRequests::failureText(failure, tr("Infrastructure unavailable")); },
               &HostStatusRecord::read, this),
      m_logs(new HostLogs(context, this))
{
    connect(&m_status.load(), &PolledLoad::changed, this, [this] {
        // A failed poll keeps the old record, so without the error check its figures would enter
        // the trends again under a new time.
        if (status() && hostError().isEmpty())
            recordFigures();
        followLogs();
        Q_EMIT changed();
    });
    connect(m_logs, &HostLogs::changed, this, &HostOverview::changed);
    // Started last, so that both handlers are connected before an outcome can arrive.
    m_status.load().start();
}

// Hands the log model the current rights, tab and services. Without the right to read logs, "Logs"
// counts as not shown, but m_tab keeps it, so the panel comes back with the right. On "Services"
// the panel is shown with logsTab false, which selects the incidents.
void HostOverview::followLogs()
{
    const bool canRead = status() && status()->canReadLogs;
    const bool logsTab = m_tab == Tab::Logs && canRead;
    m_logs->follow(canRead, logsTab, m_tab == Tab::Services || logsTab,
                   status() ? status()->services : QList<HostService>());
}

QString HostOverview::badgeText() const
{
    return badgeOnline() ? tr("Agent connected") : tr("Disconnected");
}

// The caller must have checked that there is a status, since it is dereferenced here without a
// test.
void HostOverview::recordFigures()
{
    const HostStatusRecord::Metrics &m = status()->metrics;
    const qint64 now = m_context.clock.now().toMSecsSinceEpoch();
    // The translated label is also the key of the trend: tiles() fetches the points with the same
    // text, so the two places must change together.
    m_trends.add(tr("CPU"), now, m.cpuPercent);
    m_trends.add(tr("RAM"), now, m.ramBytes);
    m_trends.add(tr("Disk"), now, m.diskBytes);
}

QList<HostOverview::Tile> HostOverview::tiles() const
{
    if (!status())
        return {};
    const HostStatusRecord::Metrics &m = status()->metrics;
    const QLocale &locale = m_context.locale;
    const auto usedOfLimit = [&locale](double used, double limit) {
        return LocaleFormat::gibibytes(used, locale) + QStringLiteral(" / ") + LocaleFormat::gibibytes(limit, locale);
    };
    return {
        {tr("CPU"), LocaleFormat::cpuPercent(m.cpuPercent), QString(), m_trends.points(tr("CPU"))},
        {tr("RAM"), usedOfLimit(m.ramBytes, m.ramLimitBytes), QString(), m_trends.points(tr("RAM"))},
        {tr("Disk"), usedOfLimit(m.diskBytes, m.diskLimitBytes), QString(), m_trends.points(tr("Disk"))},
        // Uptime only ever climbs: a line of it says nothing.
        {tr("Uptime"), LocaleFormat::daysHoursMinutes(m.uptimeSeconds), QStringLiteral("clock"), {}},
    };
}

QString HostOverview::networkText() const
{
    if (!status())
        return QString();
    const HostStatusRecord::Metrics &m = status()->metrics;
    return QStringLiteral("↓ ") + LocaleFormat::kilobitRate(m.downloadBps, m_context.locale) + QStringLiteral(" · ↑ ")
        + LocaleFormat::kilobitRate(m.uploadBps, m_context.locale);
}

QList<HostOverview::ServiceRow> HostOverview::services() const
{
    QList<ServiceRow> rows;
    if (!status())
        return rows;
    // While an operation runs or the last poll failed, the actions stay listed but are disabled.
    const bool blocked = m_operating || !hostError().isEmpty();
    for (const HostService &service : status()->services) {
        ServiceRow row{service.id, service.name,
                       service.available ? service.state + QStringLiteral(" · ") + service.substate : tr("Unavailable"),
                       service.autostart.isEmpty() ? QStringLiteral("—") : service.autostart,
                       status()->canReadLogs && service.available, {}};
        // An empty action list means that nothing is offered at all, as opposed to actions that
        // are merely disabled.
        if (status()->canManage && service.available && service.manageable) {
            // An active service allows stop and restart; any other state, such as "failed", allows
            // only start.
            const bool active = service.state == QLatin1String("active");
            row.actions = {{QStringLiteral("start"), !blocked && !active},
                           {QStringLiteral("stop"), !blocked && active},
                           {QStringLiteral("restart"), !blocked && active}};
        }
        rows.append(row);
    }
    return rows;
}

QString HostOverview::backupLine() const
{
    if (!status() || !status()->backup)
        return tr("No backup run recorded");
    const HostStatusRecord::Backup &backup = *status()->backup;
    return backup.state + QStringLiteral(" · ")
        + (backup.time ? LocaleFormat::dateTime(*backup.time, m_context.locale) : QStringLiteral("—"));
}

QString HostOverview::backupName() const
{
    return status() && status()->backup ? status()->backup->name : QString();
}

bool HostOverview::canCreateBackup() const
{
    // status() is dereferenced after this call, so offersCreateBackup must be false while there is
    // no status. With no backup recorded the last test passes; only a "running" one blocks the
    // next.
    return offersCreateBackup() && !m_operating && hostError().isEmpty()
        && !(status()->backup && status()->backup->state == QLatin1String("running"));
}

void HostOverview::setTab(Tab tab)
{
    m_tab = tab;
    followLogs();
    Q_EMIT changed();
}

void HostOverview::showLogsOf(const QString &serviceId)
{
    // Chosen before the tab changes: off the "Logs" tab the choice leaves the path alone, so
    // setTab causes a single load. The other order would first load the previously chosen service.
    m_logs->choose(serviceId);
    setTab(Tab::Logs);
}

void HostOverview::act(const QString &serviceId, const QString &action)
{
    operate(QStringLiteral("/action"), {{QStringLiteral("unit"), serviceId}, {QStringLiteral("action"), action}},
            tr("Operation requested."));
}

void HostOverview::requestBackup()
{
    // The empty object still counts as a body, unlike a request whose body is left unset.
    operate(QStringLiteral("/backup"), QJsonObject(), tr("Backup requested."));
}

void HostOverview::operate(const QString &subPath, const QJsonObject &body, const QString &success)
{
    // A second operation is dropped without a message while the first is under way.
    if (m_operating)
        return;
    m_operating = true;
    m_message.clear();
    ApiRequest request = HostRequests::request(subPath, m_context.session.token(), HostRequests::OperationTimeoutMs);
    request.body = body;
    // The callback looks only at success or failure, so the content of the answer is not needed.
    request.readsAnswer = false;
    // Sent before the request goes out, so that the view disables the actions and drops the old
    // message at once.
    Q_EMIT changed();
    m_context.api.send(request, this, [this, success](const ApiResult &result) {
        if (result.ok()) {
            m_message = success;
            // Afresh: the unanswered poll is cancelled and the new state read at once.
            m_status.load().stop();
            m_status.load().start();
        } else {
            m_message = GameServerRequests::failureText(*result.failure, tr("Operation unavailable"));
        }
        // Reset after success and failure alike, as the actions stay disabled until then. The
        // signal follows, so that listeners see the message and the flag together.
        m_operating = false;
        Q_EMIT changed();
    });
}
