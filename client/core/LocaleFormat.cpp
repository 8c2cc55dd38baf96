#include "LocaleFormat.h"

namespace LocaleFormat {

QString integer(qint64 value, const QLocale &locale)
{
    return locale.toString(value);
}

} // namespace LocaleFormat
