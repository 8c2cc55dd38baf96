#pragma once

#include "GameServerConfig.h"

#include <optional>

namespace devserver {

// One server's lifecycle as the panel drives it. A power action is first delivered to the
// node, then the server goes through its timed phases; a start the network has no room for
// waits in the queue until admit(). Times are simulated milliseconds. All that must outlive
// a restart is in record().
class PowerCycle
{
public:
    static constexpr qint64 DeliveryMs = 1000;
    static constexpr qint64 StartingMs = 4000;
    static constexpr qint64 StoppingMs = 2000;
    static constexpr qint64 CreatingMs = 3000;

    // A stored phase or delivery in progress starts over: its timing was not stored.
    explicit PowerCycle(const PowerRecord &stored);

    const PowerRecord &record() const { return m_record; }
    Lifecycle lifecycle() const { return m_record.lifecycle; }
    // Empty: nothing pending; "power" while an action is delivered; else the queued action.
    QString pendingAction() const;
    // Whether the process exists, from the first moment of starting to the last of stopping.
    bool processAlive() const;

    // Why the action cannot be taken now, in words for the user; empty when it can.
    QString refusal(PowerAction action) const;
    // Takes an action refusal() allows.
    void take(PowerAction action);
    // Takes a start that refusal() allows and the network has no room for now.
    void queueStart(qint64 ticket);
    bool waitsForCapacity() const { return m_record.queued; }
    void admit();
    // Counts against the network's capacity: running, starting, or on the way there.
    bool holdsCapacity() const;

    // Left of the delivery or the timed phase under way.
    qint64 remainingMs() const { return m_remainingMs; }
    // Returns the lifecycle entered, if any.
    std::optional<Lifecycle> advance(qint64 ms);
    // The process died: failed, whatever was pending is dropped.
    void fail(const QString &failure);
    // The creation under way ends failed, unprovisioned, with this text; a retry succeeds.
    void failCreation(const QString &failure) { m_creationFailure = failure; }

private:
    bool delivering() const { return m_record.pendingAction && !m_record.queued; }
    void enter(Lifecycle lifecycle);
    bool timed() const;

    PowerRecord m_record;
    qint64 m_remainingMs = 0;                    // of the delivery or the timed phase
    QString m_creationFailure;                   // empty: the creation under way succeeds
};

} // namespace devserver
