#pragma once

#include "simulation/GameServerConfig.h"

#include <QList>

namespace devserver {

class Database;

// The game-server registry: every server's description and its stored power state,
// with an accepted action that has not begun yet.
class GameServerStore
{
public:
    explicit GameServerStore(Database &database);

    // In display order.
    QList<GameServerConfig> load() const;
    void savePower(const QString &id, const PowerRecord &power);
    // A new server, shown after the others.
    void insert(const GameServerConfig &server);

private:
    Database &m_database;
};

} // namespace devserver
