/*
 * Turns the numbers, times and codes of a player into display text. statistic() picks the form by
 * key and hands over to playTime() or britishNumber(), which does its rounding and grouping on
 * decimal text instead of on the binary value. Values that are missing or can't be shown as a
 * number become "—", while punishment times have words of their own.
 */
#include "PlayerFormat.h"

#include <algorithm>
#include <cmath>

namespace {

QString grouped(const QString &digits)
{
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: "1234567" gets
        // them before index 1 and index 4, giving "1,234,567". The test on i keeps one from
        // leading "123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += QLatin1Char(',');
        result += digits.at(i);
    }
    return result;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    // Carries from the right: "1299" becomes "1300". When every digit is a nine the loop runs out
    // and a leading 1 is added, so "999" becomes "1000".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

} // namespace

QString PlayerFormat::britishNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("—");
    // Rounded on the shortest decimal form, so 1.0005 rounds up as written, not as stored.
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (fraction.size() > 3) {
        // The fourth decimal decides alone. For 1.0005 it is 5, so "1" and "000" are joined to
        // "1000", raised to "1001" and split into "1" and "001".
        const bool up = fraction.at(3) >= QLatin1Char('5');
        fraction.truncate(3);
        if (up) {
            // Whole part and fraction are raised together so that a carry can cross the point:
            // 0.9996 gives "0999", then "1000", which splits into "1" and "000" and ends as "1".
            const QString carried = incremented(whole + fraction);
            whole = carried.left(carried.size() - 3);
            fraction = carried.right(3);
        }
    }
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Checked after rounding, so -0.0004 shows as "0" and not "-0".
    const bool zero = whole.count(QLatin1Char('0')) == whole.size() && fraction.isEmpty();
    QString result = (value < 0 && !zero ? QStringLiteral("-") : QString()) + grouped(whole);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    return result;
}

QString PlayerFormat::playTime(double seconds)
{
    // 3725 seconds give 1 hour and a rest of 125, so "1 h 2 min".
    const double hours = std::floor(seconds / 3600);
    // Subtracting the whole hours loses the minutes, and bounds, of huge values; fmod is exact.
    double rest = std::fmod(seconds, 3600);
    // floor() rounds negative hours down while fmod() keeps the sign, so the rest is moved up to
    // match: -60 gives -1 hour and 3540 seconds, shown as "-1 h 59 min".
    if (rest < 0)
        rest += 3600;
    // Adding 3600 to a tiny negative rest can round to exactly 3600, which would read as 60
    // minutes.
    const double minutes = std::clamp(std::floor(rest / 60), 0.0, 59.0);
    return britishNumber(hours) + QStringLiteral(" h ") + QString::number(qint64(minutes)) + QStringLiteral(" min");
}

QString PlayerFormat::statistic(const QString &key, std::optional<double> value)
{
    // Also keeps infinity and NaN away from playTime(), which converts its minutes to an integer.
    if (!value || !std::isfinite(*value))
        return QStringLiteral("—");
    if (key == QLatin1String("playTimeSeconds"))
        return playTime(*value);
    if (key == QLatin1String("distanceWalked"))
        return britishNumber(*value) + QStringLiteral(" m");
    return britishNumber(*value);
}

QString PlayerFormat::hubLanguage(const QString &code)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("en-GB"), QStringLiteral("🇬🇧 English (UK)")},
        {QStringLiteral("cs-CZ"), QStringLiteral("🇨🇿 Čeština")},
        {QStringLiteral("sk-SK"), QStringLiteral("🇸🇰 Slovenčina")},
        {QStringLiteral("ru-RU"), QStringLiteral("🇷🇺 Русский")},
        {QStringLiteral("uk-UA"), QStringLiteral("🇺🇦 Українська")},
        {QStringLiteral("ja-JP"), QStringLiteral("🇯🇵 日本語")},
    };
    return labels.value(code, QStringLiteral("—"));
}

QString PlayerFormat::punishmentTime(const PunishmentTime &time)
{
    switch (time.kind) {
    case PunishmentTime::Kind::Null: return tr("Permanent");
    case PunishmentTime::Kind::Absent: return tr("Not available");
    case PunishmentTime::Kind::At: break;
    }
    return QDateTime::fromMSecsSinceEpoch(time.ms).toLocalTime().toString(QStringLiteral("dd/MM/yyyy, HH:mm:ss"));
}

QString PlayerFormat::countdown(const PunishmentTime &expiresAt, qint64 nowMs)
{
    if (expiresAt.kind == PunishmentTime::Kind::Null)
        return tr("Permanent");
    // A zero expiry counts as not given here; otherwise it would read as a countdown that has run
    // out.
    if (expiresAt.kind == PunishmentTime::Kind::Absent || expiresAt.ms == 0)
        return tr("Not available");
    // Part seconds are cut off, so 1999 ms left shows 1s, and a moment already past stays at zero
    // instead of going negative.
    const qint64 s = qMax<qint64>(0, (expiresAt.ms - nowMs) / 1000);
    return QStringLiteral("%1d %2h %3m %4s").arg(s / 86400).arg(s % 86400 / 3600).arg(s % 3600 / 60).arg(s % 60);
}

QString PlayerFormat::dateTime(const std::optional<QDateTime> &moment, const QLocale &locale)
{
    return moment ? locale.toString(moment->toLocalTime(), QLocale::ShortFormat) : QStringLiteral("—");
}
