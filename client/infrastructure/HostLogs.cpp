/*
 * Polls the host's log entries and keeps the last good answer together with the path it belongs
 * to. follow and choose decide which path is current, and a change while the panel is shown
 * restarts the load. Each request notes its path in m_requestedPath, which becomes m_outcomePath
 * once the answer is applied. The readers compare that with currentPath, so the lines of one
 * choice never appear under another.
 */
#include "HostLogs.h"

#include "GameServerRequests.h"
#include "LocaleFormat.h"
#include "StaffSession.h"

HostLogs::HostLogs(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    PolledLoad::Rules rules;
    rules.loop = {PeriodMs, PeriodicRefresh::Overlap::SkipWhileRunning, PeriodicRefresh::Leaving::Cancel};
    rules.onFailure = PolledLoad::OnFailure::KeepData;
    rules.failureText = [](const Failure &failure) {
        return GameServerRequests::failureText(failure, tr("Host logs unavailable"));
    };
    rules.apply = [this](const QJsonValue &body) {
        // An answer that gives no entries is reported with false, and the earlier entries and
        // their path stay as they were.
        std::optional<QList<HostLogEntry>> entries = HostLogEntry::readEntries(body);
        if (!entries)
            return false;
        // Taken from the request rather than from currentPath, so the entries stay tied to what
        // was asked.
        m_outcomePath = m_requestedPath;
        m_entries = *entries;
        return true;
    };
    m_load = new PolledLoad(
        context.clock,
        [this] {
            m_requestedPath = currentPath();
            // currentPath already begins with HostRequests::path(), while request expects only the
            // part after it, so the prefix is cut off.
            return HostRequests::request(m_requestedPath.mid(HostRequests::path().size()), m_context.session.token(),
                                         HostRequests::TimeoutMs);
        },
        context.api, rules, this);
    connect(m_load, &PolledLoad::changed, this, &HostLogs::changed);
}

QString HostLogs::currentPath() const
{
    // The chosen service counts on the "Logs" tab alone; elsewhere incidents are read even while a
    // choice is kept. For the id "web" the path ends in "/logs?unit=web".
    if (m_logsTab && !m_chosen.isEmpty())
        return HostRequests::path(QStringLiteral("/logs?") + GameServerRequests::formQuery({{QStringLiteral("unit"), m_chosen}}));
    return HostRequests::path(QStringLiteral("/incidents"));
}

void HostLogs::follow(bool canReadLogs, bool logsTab, bool shown, const QList<HostService> &services)
{
    // Both must be taken before the members change, because currentPath depends on m_logsTab.
    const QString before = currentPath();
    const bool wasRunning = m_load->isActive();
    m_services = services;
    m_logsTab = logsTab;
    m_shown = canReadLogs && shown;
    // HostOverview calls this on every status change, so a running load with the same path is left
    // alone; restarting each time could cancel requests before they are answered.
    if (!m_shown)
        m_load->stop();
    else if (!wasRunning || currentPath() != before)
        restart();
}

void HostLogs::choose(const QString &serviceId)
{
    const QString before = currentPath();
    m_chosen = serviceId;
    // While the panel is hidden the choice is only stored; follow starts the load with it later.
    if (m_shown && currentPath() != before)
        restart();
    Q_EMIT changed();
}

void HostLogs::restart()
{
    // Stopping cancels a request still under way for the old path, which would otherwise make the
    // loop skip the new one.
    m_load->stop();
    m_load->start();
}

QList<HostLogs::Choice> HostLogs::choices() const
{
    QList<Choice> result{{QString(), tr("All recent incidents")}};
    for (const HostService &service : m_services) {
        if (service.available)
            result.append({service.id, service.name});
    }
    return result;
}

// m_outcomePath starts out as nullopt, which equals no path, so this holds until the first answer
// or an error.
bool HostLogs::showsLoading() const
{
    return errorText().isEmpty() && m_outcomePath != currentPath();
}

bool HostLogs::showsEmpty() const
{
    return errorText().isEmpty() && m_outcomePath == currentPath() && m_entries.isEmpty();
}

QString HostLogs::lineText(const HostLogEntry &entry, const QLocale &locale)
{
    const QString time = entry.time ? LocaleFormat::timeOfDay(*entry.time, locale) : QString();
    return time + QLatin1Char(' ') + entry.unit + QLatin1Char(' ') + entry.message;
}

QString HostLogs::text() const
{
    if (m_outcomePath != currentPath())
        return QString();
    QStringList lines;
    for (const HostLogEntry &entry : m_entries)
        lines.append(lineText(entry, m_context.locale));
    return lines.join(QLatin1Char('\n'));
}
