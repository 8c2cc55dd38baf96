#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Minecraft writes its log times of day in UTC without a date. These place each line on a
// day by walking back from now, and show it in local time.
namespace MinecraftTimestamps {

inline constexpr qint64 DayMs = 86400000;
inline constexpr qint64 ToleranceMs = 5000;

// The UTC seconds of the day when the line is a Minecraft log line, e.g.
// "[12:34:56] [Server thread/INFO]: message".
std::optional<int> logLineSeconds(QStringView line);
// The level tag of a Minecraft log line ("INFO", "WARN", …), a view into the line.
std::optional<QStringView> logLevel(QStringView line);
// Places a line's time of day on the day of the reference, or the day before when it would
// lie more than the tolerance after the reference.
qint64 place(qint64 referenceMs, int secondsOfDay);
// The line with its leading bracketed time replaced by the local time of the given moment.
QString withLocalTime(QStringView line, qint64 momentMs, const QLocale &locale);
QString localTime(qint64 momentMs, const QLocale &locale);

// Converts a whole text at once: every log line, walking from the last line to the first.
QString convert(const QString &text, qint64 nowMs, const QLocale &locale);

} // namespace MinecraftTimestamps
