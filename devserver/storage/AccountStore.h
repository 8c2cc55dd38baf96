#pragma once

#include "auth/Account.h"

#include <optional>

namespace devserver {

class Database;

struct Credentials
{
    qint64 accountId = 0;
    QString passwordHash;
};

// Reads accounts with their roles and the permissions those roles grant.
class AccountStore
{
public:
    explicit AccountStore(Database &database);

    // login is a user name or an e-mail address, compared without case.
    std::optional<Credentials> findCredentials(const QString &login) const;
    std::optional<Account> find(qint64 accountId) const;
    // Every account's, in no particular order.
    QStringList passwordHashes() const;

private:
    Database &m_database;
};

} // namespace devserver
