/*
 * Brings a database up to the newest known schema by comparing its highest recorded version with a
 * list of migrations and running the later ones. The list has to be in ascending order, because
 * its last element counts as the newest.
 */
#include "SchemaMigrator.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

SchemaMigrator::SchemaMigrator(Database &database, QList<Migration> migrations)
    : m_database(database)
    , m_migrations(std::move(migrations))
{
}

int SchemaMigrator::currentVersion() const
{
    // A new database has no schema_version table, and selecting from it would fail, so its
    // existence is checked first.
    QSqlQuery table = m_database.exec(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'"));
    if (!table.next())
        return 0;
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

int SchemaMigrator::migrate(const SeedContext &seeding)
{
    const int before = currentVersion();
    const int newest = m_migrations.isEmpty() ? 0 : m_migrations.constLast().version;
    if (before > newest) {
        throw StorageError(QStringLiteral("the database has schema version %1, newer than this server's %2")
                               .arg(before).arg(newest).toStdString());
    }
    m_database.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS schema_version ("
        " version INTEGER PRIMARY KEY,"
        " applied_at TEXT NOT NULL)"));
    for (const Migration &migration : std::as_const(m_migrations)) {
        // With version 7 recorded, 1 to 7 are skipped and 8 runs.
        if (migration.version <= before)
            continue;
        for (const QString &statement : migration.statements)
            m_database.exec(statement);
        // Demo data comes after the statements, since it fills the tables they create.
        if (migration.seed)
            migration.seed(m_database, seeding);
        // Recorded last, once the migration's statements and seed have run.
        m_database.exec(QStringLiteral("INSERT INTO schema_version (version, applied_at) VALUES (:version, :at)"),
                        {{QStringLiteral(":version"), migration.version},
                         {QStringLiteral(":at"), isoTimestamp(QDateTime::currentDateTimeUtc())}});
    }
    return before;
}

} // namespace devserver
