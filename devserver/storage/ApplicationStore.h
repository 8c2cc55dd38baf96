#pragma once

#include <QJsonArray>
#include <QList>

#include <optional>

namespace devserver {

class Database;

struct ApplicationRecord
{
    QString id;
    QString title;
    QString player;
    QString status;
    int rating = 0;
    QJsonArray answers;    // {label, value}
    QJsonArray notes;      // texts
    QJsonArray audit;      // texts
    QJsonArray messages;   // {author, text}
};

// Applications to the recruitment positions; players send them, staff work them.
class ApplicationStore
{
public:
    explicit ApplicationStore(Database &database);

    QList<ApplicationRecord> all() const;
    std::optional<ApplicationRecord> find(const QString &id) const;
    // Writes back status, rating and the three lists of a record read before.
    void update(const ApplicationRecord &record);

private:
    Database &m_database;
};

} // namespace devserver
