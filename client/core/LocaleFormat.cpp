#include "LocaleFormat.h"

#include <cmath>

namespace LocaleFormat {

namespace {

const QString Missing = QStringLiteral("—");

std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        const QString text = value.toString();
        bool digitsOnly = !text.isEmpty();
        for (QChar c : text)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digitsOnly)
            return text.toDouble();
    }
    return std::nullopt;
}

} // namespace

QString integer(qint64 value, const QLocale &locale)
{
    return locale.toString(value);
}

std::optional<QDateTime> parseTimestamp(const QJsonValue &value)
{
    if (value.isDouble())
        return QDateTime::fromMSecsSinceEpoch(qint64(value.toDouble()), Qt::UTC);
    if (!value.isString())
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QString timeOfDay(const QDateTime &moment, const QLocale &locale)
{
    // The long format carries seconds; its time-zone part is not wanted here.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(moment.toLocalTime().time(), format.trimmed());
}

QString mebibytes(const QJsonValue &bytes)
{
    const auto value = number(bytes);
    if (!value)
        return Missing;
    return QString::number(qint64(std::llround(*value / 1048576.0))) + QLatin1String(" MiB");
}

QString kilobitRate(const QJsonValue &bytesPerSecond, const QLocale &locale)
{
    if (!bytesPerSecond.isDouble())
        return Missing;
    const double kilobits = std::round(bytesPerSecond.toDouble() * 8.0 / 1000.0 * 10.0) / 10.0;
    const QString text = kilobits == std::floor(kilobits) ? locale.toString(qint64(kilobits))
                                                          : locale.toString(kilobits, 'f', 1);
    return text + QLatin1String(" kb/s");
}

QString cpuPercent(const QJsonValue &percent)
{
    if (!percent.isDouble())
        return Missing;
    return QString::number(percent.toDouble(), 'f', 1) + QLatin1Char('%');
}

QString uptime(const QJsonValue &seconds)
{
    if (!seconds.isDouble())
        return Missing;
    return QString::number(qint64(std::floor(seconds.toDouble() / 60.0))) + QLatin1String(" min");
}

} // namespace LocaleFormat
