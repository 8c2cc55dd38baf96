#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The chat's texts in en-GB forms, whatever the system locale; times as given, already
// in the zone they are shown in.
namespace ChatText {

const QLocale &britishEnglish();
// Short date and short time, e.g. "21/12/2025, 14:05".
QString messageTime(const QDateTime &time);
// The long date of a day separator, e.g. "21 December 2025".
QString day(const QDateTime &time);
// The first code point of the name, upper-cased; empty for an empty name.
QString initial(const QString &name);
// With digit grouping, e.g. "1,234".
QString count(qint64 value);

} // namespace ChatText
