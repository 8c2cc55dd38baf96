/*
 * Simulates a machine's services, their logs and its backups in memory, without calling the
 * operating system. act and requestBackup check a request and start a countdown; tick runs the
 * countdowns down and completes the changes, so nothing finishes unless it is called. A service's
 * target and restart flag carry the request from act to settle. Changes are written to the
 * service's own log, from which log and incidents answer.
 */
#include "HostAgent.h"

namespace devserver {

namespace {

constexpr qint64 Hour = 3600 * 1000;

// Plain data that the constructor turns into Qt strings. available decides whether a log can be
// read and, together with manageable, whether act accepts the service; active picks the starting
// state.
struct SeedService
{
    const char *id;
    const char *name;
    bool available;
    bool manageable;
    bool active;
    const char *autostart;
};

// The machine's services as its agent lists them; the metrics exporter has no report.
const SeedService Services[] = {
    {"velmora-gateway.service", "Velmora gateway", true, true, true, "enabled"},
    {"velmora-api.service", "Velmora API", true, true, true, "enabled"},
    {"tarnhol-agent.service", "Tarnhol agent", true, false, true, "enabled"},
    {"postgresql.service", "PostgreSQL", true, true, true, "enabled"},
    {"redis-server.service", "Redis", true, true, true, "enabled"},
    {"velmora-mapper.service", "World map renderer", true, true, false, ""},
    {"velmora-metrics.service", "Metrics exporter", false, false, false, ""},
};

struct SeedLine
{
    qint64 hoursAgo;   // before the start
    // A position, so reordering Services would hand these lines to other units.
    int service;       // index into Services
    const char *message;
    bool incident;
};

// Oldest first, because the constructor appends in this order and write drops a log's first line
// as its oldest.
const SeedLine History[] = {
    {30, 0, "Gateway listening on 0.0.0.0:25565", false},
    {27, 3, "database system was not shut down cleanly; automatic recovery in progress", true},
    {20, 1, "Started Velmora API (workers: 4)", false},
    {14, 0, "Backend survival did not answer within 5000 ms; players moved to lobby", true},
    {9, 4, "Background saving started by pid 2211", false},
    {6, 5, "Render of world 'survival' finished in 812 s", false},
    {3, 1, "Upstream auth returned 502 for 41 requests in 60 s", true},
    {1, 0, "Reloaded the server list: 5 backends", false},
};

} // namespace

HostAgent::HostAgent(const QDateTime &origin)
    : m_origin(origin)
{
    for (const SeedService &seed : Services) {
        Running running;
        // State and substate are set as a pair, in systemd's words: active goes with running,
        // inactive with dead.
        running.service = {QString::fromLatin1(seed.id), QString::fromLatin1(seed.name), seed.available, seed.manageable,
                           seed.active ? QStringLiteral("active") : QStringLiteral("inactive"),
                           seed.active ? QStringLiteral("running") : QStringLiteral("dead"),
                           QString::fromLatin1(seed.autostart)};
        m_services.append(running);
    }
    for (const SeedLine &line : History) {
        // A reference, so the line lands in the stored service and not in a copy.
        Running &service = m_services[line.service];
        service.log.append({origin.addMSecs(-line.hoursAgo * Hour), service.service.id,
                            QString::fromLatin1(line.message), line.incident});
    }
    // Starts with a finished backup from eight hours before the origin; the time and the name use
    // the same offset, so they agree.
    m_backup = Backup{QStringLiteral("succeeded"), origin.addMSecs(-8 * Hour),
                      QStringLiteral("tarnhol-core-") + origin.addMSecs(-8 * Hour).toString(QStringLiteral("yyyyMMdd-HHmm"))
                          + QStringLiteral(".tar.zst")};
}

// Replaces any earlier listener; an empty one is allowed, as tick checks before calling. It runs
// inside tick, when a requested backup completes, and not for the backup set up by the
// constructor.
void HostAgent::setBackupListener(std::function<void(const QString &)> listener)
{
    m_backupListener = std::move(listener);
}

void HostAgent::tick(qint64 elapsedMs)
{
    // A negative step, as from a clock set back, counts as no time, so countdowns cannot grow.
    elapsedMs = qMax<qint64>(0, elapsedMs);
    m_elapsedMs += elapsedMs;
    for (Running &service : m_services) {
        // Zero or less means the service is settled and waits for no change.
        if (service.remainingMs <= 0)
            continue;
        service.remainingMs -= elapsedMs;
        // At most one phase ends per tick, and time left over is not carried on: if 500 ms remain
        // of a restart's stop and 2000 ms pass, the start still gets its full TransitionMs.
        if (service.remainingMs <= 0)
            settle(service);
    }
    if (m_backup && m_backup->state == QLatin1String("running")) {
        m_backupRemainingMs -= elapsedMs;
        if (m_backupRemainingMs <= 0) {
            // Set before the listener is called, so the listener already finds the backup
            // finished.
            m_backup->state = QStringLiteral("succeeded");
            if (m_backupListener)
                m_backupListener(m_backup->name);
        }
    }
}

// Ends the phase whose time is up. A restart passes through here twice: the first time the stop
// ends, the target turns to active and a new countdown begins; the second time the service becomes
// active and rests.
void HostAgent::settle(Running &service)
{
    if (service.target == QLatin1String("inactive") && service.restart) {
        service.restart = false;
        service.target = QStringLiteral("active");
        service.service.state = QStringLiteral("activating");
        service.service.substate = QStringLiteral("start");
        service.remainingMs = TransitionMs;
        write(service, QStringLiteral("Stopped %1.").arg(service.service.name));
        return;
    }
    const bool active = service.target == QLatin1String("active");
    service.service.state = active ? QStringLiteral("active") : QStringLiteral("inactive");
    service.service.substate = active ? QStringLiteral("running") : QStringLiteral("dead");
    service.remainingMs = 0;
    write(service, (active ? QStringLiteral("Started %1.") : QStringLiteral("Stopped %1.")).arg(service.service.name));
}

QList<HostAgent::Service> HostAgent::services() const
{
    QList<Service> result;
    for (const Running &service : m_services)
        result.append(service.service);
    return result;
}

// The pointer leads into m_services and holds only until that list is changed.
HostAgent::Running *HostAgent::find(const QString &unit)
{
    for (Running &service : m_services) {
        if (service.service.id == unit)
            return &service;
    }
    return nullptr;
}

void HostAgent::write(Running &service, const QString &message, bool incident)
{
    service.log.append({now(), service.service.id, message, incident});
    // Each call adds one line, so dropping one is enough to hold a full log at LogLines.
    if (service.log.size() > LogLines)
        service.log.removeFirst();
}

// Returns nothing when the change has begun, otherwise the reason for refusing it. Services in
// transition are turned away before the state is read, so a state other than "active" can be taken
// as stopped.
std::optional<QString> HostAgent::act(const QString &unit, const QString &action)
{
    Running *service = find(unit);
    if (!service)
        return QStringLiteral("Unknown service: %1").arg(unit);
    if (!service->service.available || !service->service.manageable)
        return QStringLiteral("%1 cannot be managed from the panel").arg(service->service.name);
    if (service->remainingMs > 0)
        return QStringLiteral("%1 is already changing state").arg(service->service.name);
    const bool active = service->service.state == QLatin1String("active");
    if (action == QLatin1String("start")) {
        if (active)
            return QStringLiteral("%1 is already running").arg(service->service.name);
        service->target = QStringLiteral("active");
        service->service.state = QStringLiteral("activating");
        service->service.substate = QStringLiteral("start");
        write(*service, QStringLiteral("Starting %1…").arg(service->service.name));
    } else if (action == QLatin1String("stop") || action == QLatin1String("restart")) {
        if (!active)
            return QStringLiteral("%1 is not running").arg(service->service.name);
        service->target = QStringLiteral("inactive");
        // Written for a plain stop too, so that settle ends in inactive instead of starting the
        // service again.
        service->restart = action == QLatin1String("restart");
        service->service.state = QStringLiteral("deactivating");
        service->service.substate = QStringLiteral("stop");
        write(*service, QStringLiteral("Stopping %1…").arg(service->service.name));
    } else {
        return QStringLiteral("Unknown action: %1").arg(action);
    }
    // Reached only after every refusal has returned, so a refused request leaves the service and
    // its log unchanged. From here on tick drives the change.
    service->remainingMs = TransitionMs;
    return std::nullopt;
}

std::optional<QString> HostAgent::requestBackup()
{
    // Only a running backup blocks a new one; a finished one is replaced, so just the latest is
    // remembered.
    if (m_backup && m_backup->state == QLatin1String("running"))
        return QStringLiteral("A backup is already running");
    m_backup = Backup{QStringLiteral("running"), now(),
                      QStringLiteral("tarnhol-core-") + now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"))
                          + QStringLiteral(".tar.zst")};
    m_backupRemainingMs = BackupMs;
    return std::nullopt;
}

QList<HostAgent::LogLine> HostAgent::incidents() const
{
    QList<LogLine> result;
    const QDateTime since = now().addMSecs(-IncidentWindowMs);
    for (const Running &service : m_services) {
        for (const LogLine &line : service.log) {
            if (line.incident && line.time >= since)
                result.append(line);
        }
    }
    // The lines were gathered service by service, so they are not yet in order by time. The
    // starting incidents arrive as 14, 3 and 27 hours old and leave as 27, 14 and 3, if the window
    // reaches that far. Lines with equal times keep the order of the services.
    std::stable_sort(result.begin(), result.end(), [](const LogLine &a, const LogLine &b) { return a.time < b.time; });
    return result;
}

// Gives nothing both for an unknown unit and for one that is not available. An available service
// without lines gives an empty list instead, so callers can tell the cases apart.
std::optional<QList<HostAgent::LogLine>> HostAgent::log(const QString &unit) const
{
    for (const Running &service : m_services) {
        if (service.service.id == unit)
            return service.service.available ? std::optional(service.log) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace devserver
