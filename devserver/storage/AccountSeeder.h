#pragma once

#include <QString>

namespace devserver {

class Database;
class PasswordHasher;

// The permissions, the ADMIN, MODERATOR and PLAYER roles and one demo account for each,
// all with the same password (only its hash is kept).
class AccountSeeder
{
public:
    AccountSeeder(Database &database, const PasswordHasher &hasher);

    void seed(const QString &password);

private:
    qint64 addRole(const QString &name, bool staff, const QStringList &permissions);
    void addAccount(const QString &username, const QString &email, qint64 roleId, const QString &password);

    Database &m_database;
    const PasswordHasher &m_hasher;
};

} // namespace devserver
