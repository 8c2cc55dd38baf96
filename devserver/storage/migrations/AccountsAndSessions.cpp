/*
 * Creates the tables for accounts, roles, permissions and sessions, and fills them with a small
 * demo set. The seed works from the referenced rows to the referring ones: permissions first, then
 * roles with their grants, then accounts, each linked to one role. The ids returned by addRole are
 * what connects the last two steps.
 */
#include "SchemaSteps.h"

#include "auth/PasswordHasher.h"
#include "auth/Permissions.h"
#include "common/Timestamp.h"
#include "storage/Database.h"

namespace devserver::SchemaSteps {

namespace {

// Each permission has to be in the permissions table already, because role_permissions refers to
// it by name. An empty list gives a role without grants, as for PLAYER.
qint64 addRole(Database &database, const QString &name, bool staff, const QStringList &permissions)
{
    const qint64 id = database.exec(QStringLiteral("INSERT INTO roles (name, staff) VALUES (:name, :staff)"),
                                    {{QStringLiteral(":name"), name}, {QStringLiteral(":staff"), staff}})
                          .lastInsertId().toLongLong();
    for (const QString &permission : permissions) {
        database.exec(QStringLiteral("INSERT INTO role_permissions (role_id, permission) VALUES (:role, :permission)"),
                      {{QStringLiteral(":role"), id}, {QStringLiteral(":permission"), permission}});
    }
    return id;
}

// Usernames and e-mail addresses are unique without regard to case, so a second account called
// "Admin" would be refused beside "admin". The demo password is stored only as a hash, made anew
// for each account.
void addAccount(Database &database, const SeedContext &context, const QString &username, const QString &email,
                qint64 roleId)
{
    const qint64 id = database.exec(QStringLiteral(
        "INSERT INTO accounts (username, email, password_hash, created_at)"
        " VALUES (:username, :email, :hash, :created)"),
        {{QStringLiteral(":username"), username},
         {QStringLiteral(":email"), email},
         {QStringLiteral(":hash"), context.hasher.hash(context.demoPassword)},
         {QStringLiteral(":created"), isoTimestamp(context.now)}})
        .lastInsertId().toLongLong();
    database.exec(QStringLiteral("INSERT INTO account_roles (account_id, role_id) VALUES (:account, :role)"),
                  {{QStringLiteral(":account"), id}, {QStringLiteral(":role"), roleId}});
}

// The permissions, the ADMIN, MODERATOR and PLAYER roles and one demo account for each,
// all with the same password.
void seed(Database &database, const SeedContext &context)
{
    // One list serves both the permissions table and the ADMIN role, so a permission added to
    // Permission::All reaches both in a new database.
    QStringList all;
    for (QStringView permission : Permission::All)
        all.append(permission.toString());
    for (const QString &permission : std::as_const(all)) {
        database.exec(QStringLiteral("INSERT INTO permissions (name) VALUES (:name)"),
                      {{QStringLiteral(":name"), permission}});
    }
    // A subset of the permissions inserted above; a name missing from that table would break the
    // reference.
    const QStringList moderation{Permission::ServersRead.toString(), Permission::ServersManage.toString(),
                                 Permission::UsersRead.toString(), Permission::RolesManage.toString()};

    // The flag marks staff roles: ADMIN and MODERATOR appear in the staff directory, while PLAYER
    // does not.
    const qint64 admin = addRole(database, QStringLiteral("ADMIN"), true, all);
    const qint64 moderator = addRole(database, QStringLiteral("MODERATOR"), true, moderation);
    const qint64 player = addRole(database, QStringLiteral("PLAYER"), false, {});

    addAccount(database, context, QStringLiteral("admin"), QStringLiteral("admin@velmora.test"), admin);
    addAccount(database, context, QStringLiteral("moderator"), QStringLiteral("moderator@velmora.test"), moderator);
    addAccount(database, context, QStringLiteral("player"), QStringLiteral("player@velmora.test"), player);
}

} // namespace

// Accounts with their roles and permissions, and their sign-in sessions.
Migration accountsAndSessions()
{
    // Version 1 runs only on a database that has recorded no version, so a change made here does
    // not reach existing databases; those need a further migration. Deleting an account also
    // removes its role links and sessions through the cascades, and deleting a role removes its
    // grants and links. Times are kept as text, which is how SessionStore writes and compares
    // them. The index on account_id serves the listing of one account's sessions.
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
    }, seed};
}

} // namespace devserver::SchemaSteps
