#include "LocaleFormat.h"

#include <cmath>

namespace LocaleFormat {

namespace {

const QString Missing = QStringLiteral("—");

// Whole numbers of any finite size, without an integer cast.
QString whole(double value)
{
    return QString::number(value, 'f', 0);
}

// Position of the first occurrence of a format letter outside quoted text, or -1.
qsizetype fieldIndex(const QString &format, QChar letter)
{
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && format.at(i) == letter)
            return i;
    }
    return -1;
}

// Locales wrap the zone as "(t)", "[t]", ", t" or "t "; cutting the letter alone leaves
// that punctuation behind, so the wrapping goes with it.
QString withoutZone(const QString &format)
{
    const qsizetype zone = fieldIndex(format, QLatin1Char('t'));
    if (zone < 0)
        return format;
    const auto wraps = [](QChar c) { return c.isSpace() || QStringView(u",()[]").contains(c); };
    qsizetype begin = zone;
    qsizetype end = zone + 1;
    while (end < format.size() && format.at(end) == QLatin1Char('t'))
        ++end;
    while (begin > 0 && wraps(format.at(begin - 1)))
        --begin;
    while (end < format.size() && wraps(format.at(end)))
        ++end;
    const bool between = begin > 0 && end < format.size();
    return format.left(begin) + (between ? QStringLiteral(" ") : QString()) + format.mid(end);
}

QString timeOfDayFormat(const QLocale &locale)
{
    QString format = withoutZone(locale.timeFormat(QLocale::LongFormat));
    // Some locale data keeps the day-period letter "B", which Qt does not know and would
    // print as it stands; the AM/PM text is the nearest field Qt has.
    for (qsizetype at = fieldIndex(format, QLatin1Char('B')); at >= 0; at = fieldIndex(format, QLatin1Char('B')))
        format.replace(at, 1, QStringLiteral("AP"));
    return format;
}

} // namespace

QString integer(qint64 value, const QLocale &locale)
{
    return locale.toString(value);
}

QString timeOfDay(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.toLocalTime().time(), timeOfDayFormat(locale));
}

QString dateTimeWithSeconds(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone)
{
    const QDateTime local = moment.toTimeZone(zone);
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(local.time(), timeOfDayFormat(locale));
}

QString dateTime(const std::optional<QDateTime> &moment, const QLocale &locale)
{
    if (!moment || !moment->isValid())
        return Missing;
    return locale.toString(moment->toLocalTime(), QLocale::ShortFormat);
}

QString mebibytes(std::optional<double> bytes)
{
    if (!bytes)
        return Missing;
    return whole(std::round(*bytes / 1048576.0)) + QLatin1String(" MiB");
}

QString kilobitRate(std::optional<double> bytesPerSecond, const QLocale &locale)
{
    if (!bytesPerSecond)
        return Missing;
    const double kilobits = std::round(*bytesPerSecond * 8.0 / 1000.0 * 10.0) / 10.0;
    const int decimals = kilobits == std::floor(kilobits) ? 0 : 1;
    return locale.toString(kilobits, 'f', decimals) + QLatin1String(" kb/s");
}

QString cpuPercent(std::optional<double> percent)
{
    if (!percent)
        return Missing;
    return QString::number(*percent, 'f', 1) + QLatin1Char('%');
}

QString uptime(std::optional<double> seconds)
{
    if (!seconds)
        return Missing;
    return whole(std::floor(*seconds / 60.0)) + QLatin1String(" min");
}

QString dateTime(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.toLocalTime(), QLocale::ShortFormat);
}

QString compactBytes(qint64 bytes, const QLocale &locale)
{
    // The English abbreviations of compact notation: thousand, million, thousand million.
    static const char *const Units[] = {"", "K", "M", "B"};
    double value = double(bytes);
    int unit = 0;
    while (std::abs(value) >= 1000.0 && unit < 3) {
        value /= 1000.0;
        ++unit;
    }
    const double rounded = std::round(value * 10.0) / 10.0;
    const int decimals = rounded == std::floor(rounded) ? 0 : 1;
    return locale.toString(rounded, 'f', decimals) + QLatin1String(Units[unit]) + QLatin1Char('B');
}

QString gibibytes(double bytes, const QLocale &locale)
{
    const double value = std::round(bytes / 1073741824.0 * 100.0) / 100.0;
    QString text = locale.toString(value, 'f', 2);
    // At most two fraction digits: trailing zeros go, and the separator with them.
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text + QLatin1String(" GiB");
}

QString daysHoursMinutes(qint64 seconds)
{
    seconds = qMax<qint64>(0, seconds);
    return QStringLiteral("%1d %2h %3m").arg(seconds / 86400).arg(seconds % 86400 / 3600).arg(seconds % 3600 / 60);
}

QString countOrDash(std::optional<qint64> count)
{
    return count ? QString::number(*count) : Missing;
}

} // namespace LocaleFormat
