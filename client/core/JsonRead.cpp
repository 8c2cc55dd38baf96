/*
 * Converts JSON values to C++ types, giving an absent result instead of a default when the type or
 * range does not fit. integer() builds on number(), and timestamp() on integer(), so the finite
 * and range checks come before any cast.
 */
#include "JsonRead.h"

#include <cmath>

namespace JsonRead {

std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> integer(const QJsonValue &value)
{
    const auto n = number(value);
    if (!n || std::trunc(*n) != *n || std::fabs(*n) > double(MaxExactInteger))
        return std::nullopt;
    return qint64(*n);
}

std::optional<double> numberOrDigits(const QJsonValue &value)
{
    if (!value.isString())
        return number(value);
    const QString digits = value.toString();
    // 300 digits stay below the largest double, about 1.8e308, so the conversion cannot overflow
    // to infinity.
    if (digits.isEmpty() || digits.size() > 300)
        return std::nullopt;
    for (QChar c : digits) {
        // Signs, decimal points, spaces and non-ASCII digits are refused; "0042" passes and gives
        // 42.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return digits.toDouble();
}

std::optional<QString> text(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool flag(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

std::optional<QDateTime> timestamp(const QJsonValue &value)
{
    if (value.isDouble()) {
        // QDateTime's own range is far wider; this keeps the cast defined.
        const auto ms = integer(value);
        // 1500 is one and a half seconds after the epoch; 1500.5 is refused as not whole.
        if (!ms)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QStringList texts(const QJsonArray &array)
{
    QStringList result;
    for (const QJsonValue &value : array) {
        if (value.isString())
            result.append(value.toString());
    }
    return result;
}

} // namespace JsonRead
