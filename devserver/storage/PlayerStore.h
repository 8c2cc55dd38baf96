#pragma once

#include "simulation/PlayerRoster.h"

namespace devserver {

class Database;

// The network's registered players.
class PlayerStore
{
public:
    explicit PlayerStore(const Database &database);

    // Oldest registration first.
    QList<PlayerIdentity> all() const;

private:
    const Database &m_database;
};

} // namespace devserver
