#pragma once

#include <QDateTime>
#include <QList>

namespace devserver {

class Database;

// A few hundred registered players, made up the same way each time, with a handful of
// support tickets and player reports about them in every status.
class CommunitySeeder
{
public:
    static constexpr int PlayerCount = 320;

    explicit CommunitySeeder(Database &database);

    void seed(const QDateTime &now);

private:
    QList<qint64> addPlayers(const QDateTime &now);
    void addTickets(const QList<qint64> &players, const QDateTime &now);
    void addReports(const QList<qint64> &players, const QDateTime &now);

    Database &m_database;
};

} // namespace devserver
