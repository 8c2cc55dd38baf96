#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// Planned publication times: edited as the text of a date-and-time field to the minute
// ("2025-06-01T22:30") in a given zone, sent to the API in UTC with milliseconds
// ("2025-06-01T20:30:00.000Z").
namespace PlannedTime {

// The API's form of the field's time read in zone; nothing when the text is not a valid
// date and time.
std::optional<QString> toApi(const QString &fieldText, const QTimeZone &zone);
// The field's text for a moment, shown in zone; seconds are dropped.
QString fieldText(const QDateTime &moment, const QTimeZone &zone);

} // namespace PlannedTime
