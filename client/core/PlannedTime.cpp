/*
 * Converts between a field's minute-precision text in a given zone and the API's UTC text, with
 * one shared format for reading and writing the field.
 */
#include "PlannedTime.h"

namespace PlannedTime {

namespace {

const QString FieldFormat = QStringLiteral("yyyy-MM-ddTHH:mm");

} // namespace

std::optional<QString> toApi(const QString &fieldText, const QTimeZone &zone)
{
    const QDateTime parsed = QDateTime::fromString(fieldText, FieldFormat);
    if (!parsed.isValid())
        return std::nullopt;
    // The text names no zone, so its date and time are reinterpreted in the given one.
    const QDateTime local(parsed.date(), parsed.time(), zone);
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString fieldText(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.isValid() ? moment.toTimeZone(zone).toString(FieldFormat) : QString();
}

} // namespace PlannedTime
