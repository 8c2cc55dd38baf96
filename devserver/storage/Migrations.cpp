#include "Migrations.h"

namespace devserver {

namespace {

Migration accountsAndSessions()
{
    return {1, {
        QStringLiteral(
            "CREATE TABLE accounts ("
            " id INTEGER PRIMARY KEY,"
            " username TEXT NOT NULL UNIQUE COLLATE NOCASE,"
            " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
            " password_hash TEXT NOT NULL,"
            " created_at TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE permissions ("
            " name TEXT PRIMARY KEY)"),
        QStringLiteral(
            "CREATE TABLE roles ("
            " id INTEGER PRIMARY KEY,"
            " name TEXT NOT NULL UNIQUE,"
            " staff INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE TABLE role_permissions ("
            " role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,"
            " permission TEXT NOT NULL REFERENCES permissions(name) ON DELETE CASCADE,"
            " PRIMARY KEY (role_id, permission))"),
        QStringLiteral(
            "CREATE TABLE account_roles ("
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,"
            " PRIMARY KEY (account_id, role_id))"),
        QStringLiteral(
            "CREATE TABLE sessions ("
            " id INTEGER PRIMARY KEY,"
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " token_hash TEXT NOT NULL UNIQUE,"
            " device_name TEXT NOT NULL,"
            " audience TEXT NOT NULL,"
            " created_at TEXT NOT NULL,"
            " last_seen TEXT NOT NULL,"
            " expires_at TEXT NOT NULL,"
            " revoked INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX sessions_account ON sessions(account_id)"),
    }};
}

} // namespace

const QList<Migration> &migrations()
{
    static const QList<Migration> all{
        accountsAndSessions(),
    };
    return all;
}

} // namespace devserver
