#pragma once

#include <QString>

namespace devserver {

class Database;
class PasswordHasher;

// Fills in the demo data of each schema step a database has just gained: a new database
// gets all of it, one from an older server only what the newer steps brought.
class DemoSeeder
{
public:
    DemoSeeder(Database &database, const PasswordHasher &hasher);

    // Seeds the steps after fromVersion up to toVersion: the schema versions before and after
    // migrating, fromVersion 0 for a new database. The password is only used when the demo
    // accounts are new.
    void seed(int fromVersion, int toVersion, const QString &password);

private:
    Database &m_database;
    const PasswordHasher &m_hasher;
};

} // namespace devserver
