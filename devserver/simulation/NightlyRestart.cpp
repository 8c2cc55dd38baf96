/*
 * Produces the scripted trace of a restart: five fixed steps, then one of two endings picked by
 * the outcome the caller passes in.
 */
#include "NightlyRestart.h"

namespace devserver {

QString NightlyRestart::queuedStep()
{
    return QStringLiteral("Queued for the nightly restart");
}

bool NightlyRestart::run(Outcome outcome, QStringList &trace)
{
    const QStringList before{
        QStringLiteral("Backup simulated"),
        QStringLiteral("Players warned"),
        QStringLiteral("Servers stopped"),
        QStringLiteral("Files staged (simulated)"),
        QStringLiteral("Servers started"),
    };
    for (const QString &step : before)
        trace.append(step);
    // The five steps are the same either way, so a success adds six lines in all and a failure
    // seven.
    if (outcome == Outcome::Failure) {
        trace.append(QStringLiteral("Health check failed on lobby-1"));
        trace.append(QStringLiteral("Rolled back"));
        return false;
    }
    trace.append(QStringLiteral("Health check passed"));
    return true;
}

} // namespace devserver
