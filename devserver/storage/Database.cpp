/*
 * Opens one SQLite connection under its own name and runs named-parameter statements on it,
 * turning failures into StorageError. No handle is stored: each method looks the connection up by
 * name, so statements run while a Transaction lives fall inside it. A query returned by exec must
 * be gone before the Database is.
 */
#include "Database.h"

#include <QAtomicInt>
#include <QSqlError>

namespace devserver {

namespace {

// Qt replaces a connection when its name is added again, so each Database takes the next number.
QAtomicInt connectionCounter;

[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw StorageError((what + QLatin1String(": ") + error.text()).toStdString());
}

} // namespace

Database::Database(const QString &filePath)
    : m_connectionName(QStringLiteral("keldrown-devserver-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(filePath);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // Qt wants no handle left when a connection is removed, so the local one is cleared first;
        // the error was copied before that.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        fail(QStringLiteral("cannot open %1").arg(filePath), error);
    }
    try {
        // SQLite sets this per connection, and the schema's ON DELETE rules do nothing without it.
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // WAL survives a crash better, and a clean close folds the log back into the file.
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the connection is taken down here.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

Database::~Database()
{
    {
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(QStringLiteral("cannot prepare \"%1\"").arg(sql), query.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        fail(QStringLiteral("cannot run \"%1\"").arg(sql), query.lastError());
    return query;
}

Database::Transaction::Transaction(Database &database)
    : m_database(database)
{
    QSqlDatabase db = m_database.connection();
    if (!db.transaction())
        fail(QStringLiteral("cannot begin a transaction"), db.lastError());
}

Database::Transaction::~Transaction()
{
    if (!m_done)
        m_database.connection().rollback();
}

void Database::Transaction::commit()
{
    QSqlDatabase db = m_database.connection();
    if (!db.commit())
        fail(QStringLiteral("cannot commit"), db.lastError());
    // Reached only on success, so a failed commit is still rolled back by the destructor.
    m_done = true;
}

} // namespace devserver
