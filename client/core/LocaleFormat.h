#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <optional>

// Locale-dependent and figure texts. Every function that depends on the locale takes it,
// so views pass the system locale and tests pass a fixed one.
namespace LocaleFormat {

QString integer(qint64 value, const QLocale &locale);

// A date-time given as ISO 8601 text or as milliseconds since the Unix epoch.
std::optional<QDateTime> parseTimestamp(const QJsonValue &value);
// The local time of day in the locale's default time format, with seconds.
QString timeOfDay(const QDateTime &moment, const QLocale &locale);

// "—" for null or absent; otherwise the rounded number of MiB, plain digits. Digit text is read as a number.
QString mebibytes(const QJsonValue &bytes);
// "—" for null or absent; otherwise kilobits per second with at most one fraction digit.
QString kilobitRate(const QJsonValue &bytesPerSecond, const QLocale &locale);
// "—" for null or absent; otherwise one digit after a decimal point, not localised, and "%".
QString cpuPercent(const QJsonValue &percent);
// "—" for null or absent; otherwise whole minutes.
QString uptime(const QJsonValue &seconds);

} // namespace LocaleFormat
