/*
 * Keeps JSON objects as compact text in one table, whose name is set at construction and put into
 * the SQL because a table name cannot be bound. Reads turn the text back into objects, and writes
 * go through a single upsert. The sort column alone decides the order in which all returns
 * records.
 */
#include "DocumentStore.h"

#include "Database.h"

#include <QJsonDocument>

namespace devserver {

namespace {

// Text that is not a JSON object, or a NULL, yields an empty object rather than an error, so find
// can return an empty object for a row that exists.
QJsonObject parse(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

} // namespace

DocumentStore::DocumentStore(Database &database, QString table)
    : m_database(database)
    , m_table(std::move(table))
{
}

QList<QJsonObject> DocumentStore::all() const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT body FROM %1 ORDER BY sort").arg(m_table));
    QList<QJsonObject> result;
    while (query.next())
        result.append(parse(query.value(0)));
    return result;
}

std::optional<QJsonObject> DocumentStore::find(const QString &id) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT body FROM %1 WHERE id = :id").arg(m_table),
                                      {{QStringLiteral(":id"), id}});
    if (!query.next())
        return std::nullopt;
    return parse(query.value(0));
}

// A new id gets the highest sort plus one: 6 after 1, 2 and 5, or 1 in an empty table. On a known
// id only body is updated, so the record keeps its place. ON CONFLICT(id) needs a unique id
// column.
void DocumentStore::save(const QString &id, const QJsonObject &body)
{
    const QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    m_database.exec(QStringLiteral(
        "INSERT INTO %1 (id, sort, body) VALUES (:id, (SELECT COALESCE(MAX(sort), 0) + 1 FROM %1), :body)"
        " ON CONFLICT(id) DO UPDATE SET body = excluded.body").arg(m_table),
        {{QStringLiteral(":id"), id}, {QStringLiteral(":body"), text}});
}

bool DocumentStore::remove(const QString &id)
{
    return m_database.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(m_table), {{QStringLiteral(":id"), id}})
               .numRowsAffected() > 0;
}

} // namespace devserver
