#pragma once

#include <QStringList>

namespace devserver {

// The local stand-in for a nightly release restart: nothing is backed up, restarted or
// deployed, but the steps a real one goes through are written to the trace one by one,
// and a failing restart stops at its health check and rolls back.
class NightlyRestart
{
public:
    enum class Outcome { Success, Failure };

    static QString queuedStep();
    // Appends the restart's steps to trace, in order; true when it succeeded.
    static bool run(Outcome outcome, QStringList &trace);
};

} // namespace devserver
