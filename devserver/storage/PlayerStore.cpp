/*
 * Reads the uuid and name of every stored player in one query, ordered by id so that the list
 * keeps a stable order.
 */
#include "PlayerStore.h"

#include "Database.h"

namespace devserver {

PlayerStore::PlayerStore(const Database &database)
    : m_database(database)
{
}

QList<PlayerIdentity> PlayerStore::all() const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT uuid, name FROM players ORDER BY id"));
    QList<PlayerIdentity> players;
    while (query.next())
        players.append({query.value(0).toString(), query.value(1).toString()});
    return players;
}

} // namespace devserver
