#pragma once

#include <QDateTime>

namespace devserver {

// All stored and answered times are UTC ISO 8601 with milliseconds, e.g.
// "2024-05-01T09:30:00.125Z", so they also sort as text.
QString isoTimestamp(const QDateTime &time);
QDateTime parseIsoTimestamp(const QString &text);

} // namespace devserver
