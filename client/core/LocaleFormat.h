#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// Locale-dependent and figure texts. Every function that depends on the locale takes it,
// so views pass the system locale and tests pass a fixed one.
namespace LocaleFormat {

QString integer(qint64 value, const QLocale &locale);

// The local time of day in the locale's long time format without its time zone:
// hours, minutes and seconds.
QString timeOfDay(const QDateTime &moment, const QLocale &locale);
// The date in the locale's short format and the time of day with seconds, in the zone.
QString dateTimeWithSeconds(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone);

// A moment in the locale's short date-and-time format, in local time; "—" for none.
QString dateTime(const std::optional<QDateTime> &moment, const QLocale &locale);

// "—" for none; otherwise the rounded number of MiB, plain digits.
QString mebibytes(std::optional<double> bytes);
// "—" for null or absent; otherwise kilobits per second with at most one fraction digit.
QString kilobitRate(std::optional<double> bytesPerSecond, const QLocale &locale);
// "—" for null or absent; otherwise one digit after a decimal point, not localised, and "%".
QString cpuPercent(std::optional<double> percent);
// "—" for null or absent; otherwise whole minutes.
QString uptime(std::optional<double> seconds);
// Local date and time in the locale's short form.
QString dateTime(const QDateTime &moment, const QLocale &locale);
// A byte count in compact decimal notation (steps of 1000, at most one fraction digit) and
// "B": 512B, 1.2KB, 1.5MB.
QString compactBytes(qint64 bytes, const QLocale &locale);
// Bytes in GiB with at most two fraction digits: "1.5 GiB".
QString gibibytes(double bytes, const QLocale &locale);
// Whole days, hours and minutes: "1d 2h 3m".
QString daysHoursMinutes(qint64 seconds);
// The plain digits of a count, or "—" when there is none.
QString countOrDash(std::optional<qint64> count);

} // namespace LocaleFormat
