/*
 * Loads recruitment applications from their table and writes back the parts that change while they
 * are worked on. Scalar fields map straight to columns, while the lists are held as JSON text and
 * converted on the way in and out. Both lookups share one column list and one row reader, so they
 * return records of the same shape.
 */
#include "ApplicationStore.h"

#include "Database.h"

#include <QJsonDocument>

namespace devserver {

namespace {

// The order is a contract with read(), which takes the values by position; a column added or moved
// here must be changed there too.
const QString Columns = QStringLiteral("id, title, player, status, rating, answers, notes, audit, messages");

// Text that is NULL, empty, malformed or not a JSON array gives an empty array, so a bad value
// does not stop the record from loading.
QJsonArray array(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).array();
}

QString text(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

ApplicationRecord read(const QSqlQuery &query)
{
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
            query.value(4).toInt(),    array(query.value(5)),     array(query.value(6)),     array(query.value(7)),
            array(query.value(8))};
}

} // namespace

ApplicationStore::ApplicationStore(Database &database)
    : m_database(database)
{
}

QList<ApplicationRecord> ApplicationStore::all() const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT %1 FROM recruitment_applications ORDER BY sort").arg(Columns));
    QList<ApplicationRecord> result;
    while (query.next())
        result.append(read(query));
    return result;
}

std::optional<ApplicationRecord> ApplicationStore::find(const QString &id) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT %1 FROM recruitment_applications WHERE id = :id").arg(Columns),
                                      {{QStringLiteral(":id"), id}});
    if (!query.next())
        return std::nullopt;
    return read(query);
}

// Each list is replaced as a whole, so the record must hold the old lines as well as the new ones.
// Title, player and answers are left out, and changes to them in the record are not stored. An
// unknown id matches no row.
void ApplicationStore::update(const ApplicationRecord &record)
{
    m_database.exec(QStringLiteral(
        "UPDATE recruitment_applications SET status = :status, rating = :rating, notes = :notes, audit = :audit,"
        " messages = :messages WHERE id = :id"),
        {{QStringLiteral(":status"), record.status},
         {QStringLiteral(":rating"), record.rating},
         {QStringLiteral(":notes"), text(record.notes)},
         {QStringLiteral(":audit"), text(record.audit)},
         {QStringLiteral(":messages"), text(record.messages)},
         {QStringLiteral(":id"), record.id}});
}

} // namespace devserver
