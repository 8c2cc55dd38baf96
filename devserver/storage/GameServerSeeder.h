#pragma once

namespace devserver {

class Database;

// The demo network: a server of every kind and in every state the console has to show.
class GameServerSeeder
{
public:
    explicit GameServerSeeder(Database &database);

    void seed();

private:
    Database &m_database;
};

} // namespace devserver
