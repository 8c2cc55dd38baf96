#pragma once

#include <QString>

namespace devserver {

// One line to stderr. Callers pass no bodies, tokens, passwords or headers.
void logLine(const QString &line);

} // namespace devserver
