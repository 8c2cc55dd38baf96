#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace devserver {

class Database;
class PasswordHasher;

// What a step's demo data may draw on besides the database.
struct SeedContext
{
    const PasswordHasher &hasher;
    QString demoPassword;   // the demo accounts' password, only ever stored as a hash
    QDateTime now;
};

// One step of the schema's history: the statements that make some tables, and the demo
// rows that fill them, seeded in the same transaction. A database from an older server
// thus gains each newer step's demo data along with its tables.
struct Migration
{
    int version = 0;
    QStringList statements;
    std::function<void(Database &, const SeedContext &)> seed = {};   // may be empty
};

} // namespace devserver
