/*
 * Writes the line in one call and flushes it, so it appears at once.
 */
#include "ServerLog.h"

#include <cstdio>

namespace devserver {

void logLine(const QString &line)
{
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace devserver
