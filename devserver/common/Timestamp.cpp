/*
 * Turns times into text and back; formatting converts to UTC first, hence the "Z".
 */
#include "Timestamp.h"

namespace devserver {

QString isoTimestamp(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime parseIsoTimestamp(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace devserver
