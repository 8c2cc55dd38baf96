/*
 * Turns JSON replies about the host into plain records and builds the requests sent to its API
 * path. Both readers check the one part a reply cannot do without, metrics or entries, and return
 * nullopt when it has the wrong shape, so a caller can tell a bad reply from an empty one. Nothing
 * is kept between calls.
 */
#include "HostStatusRecord.h"

#include "ApiClient.h"
#include "JsonRead.h"

std::optional<HostStatusRecord> HostStatusRecord::read(const QJsonValue &body)
{
    const JsonRead::Fields fields(body);
    if (!fields.value(QLatin1String("metrics")).isObject())
        return std::nullopt;
    HostStatusRecord record;
    const JsonRead::Fields metrics = fields.object(QLatin1String("metrics"));
    record.metrics.hostname = metrics.text(QLatin1String("hostname"));
    // CPU load and the two transfer rates stay optional, so a missing figure remains distinct from
    // a real 0; memory, disk and uptime fall back to 0.
    record.metrics.cpuPercent = metrics.number(QLatin1String("cpuPercent"));
    record.metrics.ramBytes = metrics.number(QLatin1String("ramBytes")).value_or(0);
    record.metrics.ramLimitBytes = metrics.number(QLatin1String("ramLimitBytes")).value_or(0);
    record.metrics.diskBytes = metrics.number(QLatin1String("diskBytes")).value_or(0);
    record.metrics.diskLimitBytes = metrics.number(QLatin1String("diskLimitBytes")).value_or(0);
    record.metrics.uptimeSeconds = qint64(metrics.number(QLatin1String("uptimeSeconds")).value_or(0));
    record.metrics.downloadBps = metrics.number(QLatin1String("downloadBps"));
    record.metrics.uploadBps = metrics.number(QLatin1String("uploadBps"));
    for (const QJsonValue &value : fields.array(QLatin1String("services"))) {
        const JsonRead::Fields service(value);
        const QString id = service.text(QLatin1String("id"));
        // Actions and log requests name a service by its id, so an entry without one is dropped:
        // three entries, one with an empty id, give two services.
        if (id.isEmpty())
            continue;
        record.services.append({id, service.text(QLatin1String("name")), service.flag(QLatin1String("available")),
                                service.text(QLatin1String("state")), service.text(QLatin1String("substate")),
                                service.text(QLatin1String("autostart")), service.flag(QLatin1String("manageable"))});
    }
    if (fields.value(QLatin1String("backup")).isObject()) {
        const JsonRead::Fields backup = fields.object(QLatin1String("backup"));
        record.backup = Backup{backup.text(QLatin1String("state")), backup.timestamp(QLatin1String("time")),
                               backup.text(QLatin1String("name"))};
    }
    record.canReadLogs = fields.flag(QLatin1String("canReadLogs"));
    record.canManage = fields.flag(QLatin1String("canManage"));
    return record;
}

std::optional<QList<HostLogEntry>> HostLogEntry::readEntries(const QJsonValue &body)
{
    // toObject() gives an empty object for any other kind of value, so a null or array body ends
    // in the nullopt below, while an empty array gives an empty list.
    const QJsonValue entries = body.toObject().value(QLatin1String("entries"));
    if (!entries.isArray())
        return std::nullopt;
    QList<HostLogEntry> result;
    for (const QJsonValue &value : entries.toArray()) {
        const JsonRead::Fields entry(value);
        result.append({entry.timestamp(QLatin1String("time")), entry.text(QLatin1String("unit")),
                       entry.text(QLatin1String("message"))});
    }
    return result;
}

// subPath is appended as it stands and must bring its own slash: "/files" gives
// "/staff/infrastructure/host/files".
QString HostRequests::path(const QString &subPath)
{
    return QStringLiteral("/staff/infrastructure/host") + subPath;
}

ApiRequest HostRequests::request(const QString &subPath, const QString &token, int timeoutMs)
{
    ApiRequest result;
    result.path = path(subPath);
    result.token = token;
    result.timeoutMs = timeoutMs;
    result.rule = FailureRule::fixed(tr("Infrastructure agent unavailable"), FailureRule::Body::ErrorLenient);
    return result;
}
