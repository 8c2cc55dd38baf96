/*
 * Recognises Minecraft log lines by their exact shape and rewrites their time of day as local
 * time. A line passes when the bracketed time and the level tag both match, so logLevel and
 * convert rest on logLineSeconds. convert splits a text and passes from the last line up, handing
 * the moment found for one line to place as the reference for the line above.
 */
#include "MinecraftTimestamps.h"

#include <QStringList>

namespace MinecraftTimestamps {

namespace {

// The caller must have checked that at + 1 lies inside the text. ASCII digits alone count, and -1
// marks anything else, which the callers' range checks then reject.
int twoDigits(QStringView text, qsizetype at)
{
    const QChar a = text[at];
    const QChar b = text[at + 1];
    if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0') || b > QLatin1Char('9'))
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// The level of " [" thread "/" LEVEL "]:", where the thread is one or more characters other than "]".
std::optional<QStringView> levelTag(QStringView rest)
{
    if (!rest.startsWith(QLatin1String(" [")))
        return std::nullopt;
    const qsizetype close = rest.indexOf(QLatin1Char(']'), 2);
    if (close < 0 || rest.mid(close, 2) != QLatin1String("]:"))
        return std::nullopt;
    const QStringView inside = rest.mid(2, close - 2);
    // The last slash is taken, so a thread name may itself contain slashes; a slash at 0 would
    // mean an empty name.
    const qsizetype slash = inside.lastIndexOf(QLatin1Char('/'));
    if (slash < 1)
        return std::nullopt;
    static const QString levels[] = {QStringLiteral("TRACE"), QStringLiteral("DEBUG"), QStringLiteral("INFO"),
                                     QStringLiteral("WARN"), QStringLiteral("ERROR"), QStringLiteral("FATAL")};
    const QStringView level = inside.mid(slash + 1);
    for (const QString &known : levels) {
        if (level == known)
            return level;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> logLineSeconds(QStringView line)
{
    // The length test comes first because it guards the fixed indexes up to 9.
    if (line.size() < 10 || line[0] != QLatin1Char('[') || line[3] != QLatin1Char(':')
        || line[6] != QLatin1Char(':') || line[9] != QLatin1Char(']'))
        return std::nullopt;
    const int hours = twoDigits(line, 1);
    const int minutes = twoDigits(line, 4);
    const int seconds = twoDigits(line, 7);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    if (!levelTag(line.mid(10)))
        return std::nullopt;
    // For "[12:34:56]" this is 43200 + 2040 + 56 = 45296.
    return hours * 3600 + minutes * 60 + seconds;
}

std::optional<QStringView> logLevel(QStringView line)
{
    if (!logLineSeconds(line))
        return std::nullopt;
    return levelTag(line.mid(10));
}

qint64 place(qint64 referenceMs, int secondsOfDay)
{
    // The double modulo keeps the remainder non-negative, so moments before 1970 also round down
    // to their day's start.
    const qint64 dayStart = referenceMs - (((referenceMs % DayMs) + DayMs) % DayMs);
    const qint64 result = dayStart + qint64(secondsOfDay) * 1000;
    // With a reference of 00:00:01, a line of 23:59:59 would land almost a day ahead, so it moves
    // to the previous day.
    return result > referenceMs + ToleranceMs ? result - DayMs : result;
}

QString localTime(qint64 momentMs, const QLocale &locale)
{
    return locale.toString(QDateTime::fromMSecsSinceEpoch(momentMs).time(), QStringLiteral("HH:mm:ss"));
}

QString withLocalTime(QStringView line, qint64 momentMs, const QLocale &locale)
{
    // Index 9 is the closing bracket, which stays with the rest of the line.
    return QLatin1Char('[') + localTime(momentMs, locale) + line.mid(9).toString();
}

QString convert(const QString &text, qint64 nowMs, const QLocale &locale)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    qint64 reference = nowMs;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const auto seconds = logLineSeconds(lines[i]);
        // Lines without a time, such as stack traces, stay as they are and leave the reference
        // alone.
        if (!seconds)
            continue;
        reference = place(reference, *seconds);
        lines[i] = withLocalTime(lines[i], reference, locale);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace MinecraftTimestamps
