#pragma once

#include <QJsonObject>
#include <QList>

#include <optional>

namespace devserver {

class Database;

// Records kept whole as JSON objects, in the order they were first saved. A record is stored
// exactly as given, so fields this server does not know travel back unchanged.
class DocumentStore
{
public:
    // table is one of the schema's document tables (id, sort, body); never outside input.
    DocumentStore(Database &database, QString table);

    QList<QJsonObject> all() const;
    std::optional<QJsonObject> find(const QString &id) const;
    // Replaces the record in its place, or appends a new one at the end.
    void save(const QString &id, const QJsonObject &body);
    // False when there was no such record.
    bool remove(const QString &id);

private:
    Database &m_database;
    QString m_table;
};

} // namespace devserver
