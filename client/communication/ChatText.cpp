/*
 * Stateless formatting helpers that share one fixed locale, built on first use.
 */
#include "ChatText.h"

namespace ChatText {

const QLocale &britishEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

QString messageTime(const QDateTime &time)
{
    return britishEnglish().toString(time.date(), QLocale::ShortFormat) + QLatin1String(", ")
        + britishEnglish().toString(time.time(), QStringLiteral("HH:mm"));
}

QString day(const QDateTime &time)
{
    return britishEnglish().toString(time.date(), QStringLiteral("d MMMM yyyy"));
}

QString initial(const QString &name)
{
    if (name.isEmpty())
        return QString();
    // A character outside the basic plane takes two UTF-16 units and must not be split. An
    // unpaired surrogate counts as one unit, so the length stays within the name.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate() ? 2 : 1;
    return britishEnglish().toUpper(name.first(length));
}

QString count(qint64 value)
{
    return britishEnglish().toString(value);
}

} // namespace ChatText
