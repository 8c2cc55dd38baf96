#pragma once

#include <QLocale>
#include <QString>

// Locale-dependent texts. Every function takes the locale, so views pass the system
// locale and tests pass a fixed one.
namespace LocaleFormat {

QString integer(qint64 value, const QLocale &locale);

} // namespace LocaleFormat
