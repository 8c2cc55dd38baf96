#include "SchemaSteps.h"

namespace devserver::SchemaSteps {

// A power action that was accepted but has not begun, so that it survives a restart: being
// delivered or waiting for capacity (in ticket order), and whether a stop is a restart's.
Migration pendingPower()
{
    return {4, {
        QStringLiteral("ALTER TABLE game_servers ADD COLUMN pending_action TEXT"
                       " CHECK (pending_action IN ('start', 'stop', 'restart'))"),
        QStringLiteral("ALTER TABLE game_servers ADD COLUMN pending_queued INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE game_servers ADD COLUMN queue_ticket INTEGER"),
        QStringLiteral("ALTER TABLE game_servers ADD COLUMN restart_after_stop INTEGER NOT NULL DEFAULT 0"),
    }};
}

} // namespace devserver::SchemaSteps
