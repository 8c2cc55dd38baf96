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

} // namespace

QString integer(qint64 value, const QLocale &locale)
{
    return locale.toString(value);
}

QString timeOfDay(const QDateTime &moment, const QLocale &locale)
{
    // The long format carries seconds; its time-zone part is not wanted here.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(moment.toLocalTime().time(), format.trimmed());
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

QString countOrDash(std::optional<qint64> count)
{
    return count ? QString::number(*count) : Missing;
}

} // namespace LocaleFormat
