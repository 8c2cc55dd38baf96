#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Reads values from API answers safely. Every record a logic class keeps is read through here
// into a small typed struct, so no conversion is undefined (a huge or non-finite number never
// reaches an integer cast) and widgets never see JSON.
namespace JsonRead {

// Integers beyond this cannot be told apart in a JSON double.
constexpr qint64 MaxExactInteger = (qint64(1) << 53);

// A finite number.
std::optional<double> number(const QJsonValue &value);
// A whole number within ±2^53; a fraction, a non-finite or a larger value is not one.
std::optional<qint64> integer(const QJsonValue &value);
// A number, or a text of decimal digits only (figures some servers send as text).
std::optional<double> numberOrDigits(const QJsonValue &value);
std::optional<QString> text(const QJsonValue &value);
// True only for JSON true.
bool flag(const QJsonValue &value);
// ISO 8601 date-time text, or milliseconds since the Unix epoch.
std::optional<QDateTime> timestamp(const QJsonValue &value);
// The texts of an array, in order; elements of another type are left out.
QStringList texts(const QJsonArray &array);

// The texts of an array; entries that are not texts are left out.
QStringList texts(const QJsonArray &array);

// The records of an array, each read by T::read; entries it refuses are left out.
template <typename T>
QList<T> records(const QJsonArray &array)
{
    QList<T> result;
    for (const QJsonValue &value : array) {
        if (auto record = T::read(value))
            result.append(std::move(*record));
    }
    return result;
}

// One JSON object read field by field.
class Fields
{
public:
    explicit Fields(const QJsonValue &value) : m_object(value.toObject()) {}
    explicit Fields(QJsonObject object) : m_object(std::move(object)) {}

    bool has(QLatin1String name) const { return m_object.contains(name); }
    QJsonValue value(QLatin1String name) const { return m_object.value(name); }
    std::optional<double> number(QLatin1String name) const { return JsonRead::number(value(name)); }
    std::optional<qint64> integer(QLatin1String name) const { return JsonRead::integer(value(name)); }
    std::optional<double> numberOrDigits(QLatin1String name) const { return JsonRead::numberOrDigits(value(name)); }
    std::optional<QString> optionalText(QLatin1String name) const { return JsonRead::text(value(name)); }
    // The text, or empty when absent or not a text.
    QString text(QLatin1String name) const { return optionalText(name).value_or(QString()); }
    bool flag(QLatin1String name) const { return JsonRead::flag(value(name)); }
    std::optional<QDateTime> timestamp(QLatin1String name) const { return JsonRead::timestamp(value(name)); }
    QJsonArray array(QLatin1String name) const { return value(name).toArray(); }
    Fields object(QLatin1String name) const { return Fields(value(name).toObject()); }

private:
    QJsonObject m_object;
};

} // namespace JsonRead
