/*
 * Keeps one entry per UUID and kind, where an empty end means permanent, and compares ends with
 * the clock only when asked.
 */
#include "Sanctions.h"

namespace devserver {

void Sanctions::impose(Kind kind, const QString &uuid, const std::optional<QDateTime> &until)
{
    // Of two in force, the one that lasts longer holds.
    auto &held = of(kind);
    const auto found = held.constFind(uuid);
    // A permanent entry stays; a timed one yields only to a later end or a permanent one.
    if (found != held.constEnd() && (!found.value() || (until && *until <= *found.value())))
        return;
    held.insert(uuid, until);
}

void Sanctions::lift(Kind kind, const QString &uuid)
{
    of(kind).remove(uuid);
}

bool Sanctions::holds(Kind kind, const QString &uuid, const QDateTime &now) const
{
    const auto found = of(kind).constFind(uuid);
    if (found == of(kind).constEnd())
        return false;
    return !found.value() || *found.value() > now;
}

} // namespace devserver
