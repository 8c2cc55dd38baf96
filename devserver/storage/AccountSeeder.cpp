/*
 * Fills a database with the permissions, three roles and one account for each role, all sharing
 * the password passed in. seed() goes from the rows others refer to outwards: permission names,
 * then roles with their grants, then accounts, which need the role ids. The inserts do not look
 * for existing rows, so seed() expects tables it has not filled before.
 */
#include "AccountSeeder.h"

#include "Database.h"
#include "auth/PasswordHasher.h"
#include "auth/Permissions.h"
#include "common/Timestamp.h"

namespace devserver {

AccountSeeder::AccountSeeder(Database &database, const PasswordHasher &hasher)
    : m_database(database)
    , m_hasher(hasher)
{
}

void AccountSeeder::seed(const QString &password)
{
    QStringList all;
    for (QStringView permission : Permission::All)
        all.append(permission.toString());
    for (const QString &permission : std::as_const(all)) {
        m_database.exec(QStringLiteral("INSERT INTO permissions (name) VALUES (:name)"),
                        {{QStringLiteral(":name"), permission}});
    }
    // Picked by hand, so a permission added to Permission::All reaches the admin role by itself
    // but not this one.
    const QStringList moderation{Permission::ServersRead.toString(), Permission::ServersManage.toString(),
                                 Permission::UsersRead.toString(), Permission::RolesManage.toString()};

    const qint64 admin = addRole(QStringLiteral("ADMIN"), true, all);
    const qint64 moderator = addRole(QStringLiteral("MODERATOR"), true, moderation);
    // With an empty list addRole() writes the role alone, without grants.
    const qint64 player = addRole(QStringLiteral("PLAYER"), false, {});

    addAccount(QStringLiteral("admin"), QStringLiteral("admin@velmora.test"), admin, password);
    addAccount(QStringLiteral("moderator"), QStringLiteral("moderator@velmora.test"), moderator, password);
    addAccount(QStringLiteral("player"), QStringLiteral("player@velmora.test"), player, password);
}

qint64 AccountSeeder::addRole(const QString &name, bool staff, const QStringList &permissions)
{
    // The new row's id is taken from the insert itself, since the grants below and the caller's
    // accounts both need it.
    const qint64 id = m_database.exec(QStringLiteral("INSERT INTO roles (name, staff) VALUES (:name, :staff)"),
                                      {{QStringLiteral(":name"), name}, {QStringLiteral(":staff"), staff}})
                          .lastInsertId().toLongLong();
    for (const QString &permission : permissions) {
        m_database.exec(QStringLiteral("INSERT INTO role_permissions (role_id, permission) VALUES (:role, :permission)"),
                        {{QStringLiteral(":role"), id}, {QStringLiteral(":permission"), permission}});
    }
    return id;
}

void AccountSeeder::addAccount(const QString &username, const QString &email, qint64 roleId, const QString &password)
{
    // Only the hash of the password is stored, computed anew for each account. The creation time
    // is the real clock in UTC, not simulated time.
    const qint64 id = m_database.exec(QStringLiteral(
        "INSERT INTO accounts (username, email, password_hash, created_at)"
        " VALUES (:username, :email, :hash, :created)"),
        {{QStringLiteral(":username"), username},
         {QStringLiteral(":email"), email},
         {QStringLiteral(":hash"), m_hasher.hash(password)},
         {QStringLiteral(":created"), isoTimestamp(QDateTime::currentDateTimeUtc())}})
        .lastInsertId().toLongLong();
    // The role is held in a linking table, so this can only run once the account has its id.
    m_database.exec(QStringLiteral("INSERT INTO account_roles (account_id, role_id) VALUES (:account, :role)"),
                    {{QStringLiteral(":account"), id}, {QStringLiteral(":role"), roleId}});
}

} // namespace devserver
