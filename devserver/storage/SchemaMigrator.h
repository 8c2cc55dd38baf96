#pragma once

#include "Migration.h"

#include <QList>

namespace devserver {

class Database;

// Applies the migrations a database has not seen yet, in order, each with its demo data,
// recording each one. Runs inside the caller's transaction so a failing step leaves the
// schema and its data as they were.
class SchemaMigrator
{
public:
    SchemaMigrator(Database &database, QList<Migration> migrations);

    // 0 for a new database.
    int currentVersion() const;

    // Returns the version found before migrating. Throws StorageError when a step fails
    // or the database was written by a newer server, which this one must not touch.
    int migrate(const SeedContext &seeding);

private:
    Database &m_database;
    QList<Migration> m_migrations;
};

} // namespace devserver
