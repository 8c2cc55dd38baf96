#pragma once

#include <QSqlQuery>
#include <QVariantMap>

#include <stdexcept>

namespace devserver {

// A failed statement or connection. Handlers let it pass; the dispatcher answers 500.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One SQLite connection, opened for the object's lifetime and closed with it.
class Database
{
public:
    explicit Database(const QString &filePath);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs one statement; values are only ever bound by name (":name"), never spliced in.
    QSqlQuery exec(const QString &sql, const QVariantMap &params = {}) const;

    // Rolls back unless committed, so a throwing step leaves no half-written state.
    class Transaction
    {
    public:
        explicit Transaction(Database &database);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        Database &m_database;
        bool m_done = false;
    };

private:
    QSqlDatabase connection() const;

    QString m_connectionName;
};

} // namespace devserver
