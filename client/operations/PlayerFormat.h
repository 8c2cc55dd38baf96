#pragma once

#include "PlayerRecords.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <optional>

// The texts of the Players page that follow fixed rules rather than the system locale.
class PlayerFormat
{
    Q_DECLARE_TR_FUNCTIONS(PlayerFormat)
public:
    // Digits grouped by threes with ",", at most three decimals after ".", half away from zero.
    static QString britishNumber(double value);
    // Whole hours, grouped, " h ", the whole minutes left over, " min".
    static QString playTime(double seconds);
    // One statistic by its key as the career panel shows it; "—" when missing.
    static QString statistic(const QString &key, std::optional<double> value);
    // The hub language's label, or "—" for an empty or unknown code.
    static QString hubLanguage(const QString &code);
    // "Permanent", "Not available", or dd/MM/yyyy, HH:mm:ss in local time.
    static QString punishmentTime(const PunishmentTime &time);
    // The time left until expiresAt: "1d 1h 1m 1s".
    static QString countdown(const PunishmentTime &expiresAt, qint64 nowMs);
    // A date-time in the locale's form, local time; "—" when there is none.
    static QString dateTime(const std::optional<QDateTime> &moment, const QLocale &locale);
};
