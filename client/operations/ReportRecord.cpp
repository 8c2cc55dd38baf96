/*
 * Converts one JSON value into a report record, copying texts and the two text lists, notes and
 * audit, under keys that match the field names.
 */
#include "ReportRecord.h"

#include "JsonRead.h"

std::optional<ReportRecord> ReportRecord::read(const QJsonValue &value)
{
    // Only a non-object is refused here; status and priority are stored as read, without a check
    // against known values, so users of the record must handle unknown ones.
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    ReportRecord record;
    record.id = fields.text(QLatin1String("id"));
    record.target = fields.text(QLatin1String("target"));
    record.category = fields.text(QLatin1String("category"));
    record.status = fields.text(QLatin1String("status"));
    record.priority = fields.text(QLatin1String("priority"));
    record.created = fields.text(QLatin1String("created"));
    record.reporter = fields.text(QLatin1String("reporter"));
    record.description = fields.text(QLatin1String("description"));
    record.evidence = fields.text(QLatin1String("evidence"));
    record.assigned = fields.text(QLatin1String("assigned"));
    record.notes = JsonRead::texts(fields.array(QLatin1String("notes")));
    record.result = fields.text(QLatin1String("result"));
    record.audit = JsonRead::texts(fields.array(QLatin1String("audit")));
    return record;
}
