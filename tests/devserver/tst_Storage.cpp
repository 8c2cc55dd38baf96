/*
 * Exercises schema migration directly on a fresh SQLite file for each test, without starting a
 * server process. Tests hand a migrator either the server's own schema or a short list of made-up
 * steps, run it inside a transaction through one helper, then look at the recorded version and the
 * tables. The health route and the demo data are checked on the same database, since both depend
 * on which steps have been applied. The helper returns the version found before migrating, which
 * is how a test tells a new database from an older one.
 */
#include "api/HealthApi.h"
#include "app/DevServer.h"
#include "auth/PasswordHasher.h"
#include "http/Router.h"
#include "storage/Database.h"
#include "storage/GameServerStore.h"
#include "storage/OverviewStore.h"
#include "storage/SchemaMigrator.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace devserver;

class tst_Storage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test, so no test sees tables left by
    // another.
    void init();
    void cleanup();
    void migratesANewDatabaseOnce();
    void appliesOnlyTheMissingSteps();
    void failingStepLeavesTheSchemaAsItWas();
    void refusesANewerDatabase();
    void healthNeedsTheSchema();
    void olderDatabaseGainsNewerDemoData();

private:
    int migrate(SchemaMigrator &migrator, const QString &password = QStringLiteral("pw"));

    bool tableExists(const QString &name) const;
    int recordedSteps() const;
    int rows(const QString &table) const;

    const PasswordHasher m_hasher{1000};
    // Declared before the database so that it outlives it; the file lives inside this directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

namespace {

// A step with a single statement. It has no IF NOT EXISTS, so applying the same step twice to one
// database would fail.
Migration createTable(int version, const QString &table)
{
    return {version, {QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY)").arg(table)}};
}

} // namespace

void tst_Storage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<Database>(m_dir->filePath(QStringLiteral("test.sqlite")));
}

void tst_Storage::cleanup()
{
    // The database goes first, because destroying the directory deletes the folder that holds its
    // file.
    m_db.reset();
    m_dir.reset();
}

bool tst_Storage::tableExists(const QString &name) const
{
    return m_db->exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name"),
                      {{QStringLiteral(":name"), name}}).next();
}

int tst_Storage::recordedSteps() const
{
    QSqlQuery query = m_db->exec(QStringLiteral("SELECT COUNT(*) FROM schema_version"));
    // An empty table gives 0; -1 would mean that the query returned no row.
    return query.next() ? query.value(0).toInt() : -1;
}

int tst_Storage::migrate(SchemaMigrator &migrator, const QString &password)
{
    // In one transaction, as the server does: it also keeps the demo data's many rows quick.
    Database::Transaction transaction(*m_db);
    // When a step throws, commit() is never reached and the transaction is destroyed uncommitted.
    // The failing-step test relies on this to find nothing left behind.
    const int before = migrator.migrate({m_hasher, password, QDateTime::currentDateTimeUtc()});
    transaction.commit();
    return before;
}

int tst_Storage::rows(const QString &table) const
{
    // The table name is pasted into the text because SQL parameters can stand for values but not
    // for identifiers.
    QSqlQuery query = m_db->exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return query.next() ? query.value(0).toInt() : -1;
}

void tst_Storage::migratesANewDatabaseOnce()
{
    const QList<Migration> &schema = DevServer::schema();
    SchemaMigrator migrator(*m_db, schema);
    QCOMPARE(migrator.currentVersion(), 0);
    QCOMPARE(migrate(migrator), 0);
    QCOMPARE(migrator.currentVersion(), schema.constLast().version);
    QVERIFY(tableExists(QStringLiteral("sessions")));
    QCOMPARE(rows(QStringLiteral("accounts")), 5);

    // Re-running would fail on CREATE TABLE and seed twice; a migrated database is left alone.
    QCOMPARE(migrate(migrator), schema.constLast().version);
    // Each applied step leaves one row, so a second run that recorded anything would raise this
    // above the number of steps.
    QCOMPARE(recordedSteps(), schema.size());
    QCOMPARE(rows(QStringLiteral("accounts")), 5);
}

void tst_Storage::appliesOnlyTheMissingSteps()
{
    SchemaMigrator first(*m_db, {createTable(1, QStringLiteral("first"))});
    migrate(first);

    SchemaMigrator later(*m_db, {createTable(1, QStringLiteral("first")), createTable(2, QStringLiteral("second")),
                                 createTable(3, QStringLiteral("third"))});
    // The return value is the version before the run: 1, from the first migrator. Steps 2 and 3
    // are then applied, which brings the version to 3.
    QCOMPARE(migrate(later), 1);
    QCOMPARE(later.currentVersion(), 3);
    QVERIFY(tableExists(QStringLiteral("second")));
    QVERIFY(tableExists(QStringLiteral("third")));
    QCOMPARE(recordedSteps(), 3);
}

void tst_Storage::failingStepLeavesTheSchemaAsItWas()
{
    // Step 1 and the first statement of step 2 are valid; only the last statement is broken SQL.
    // All of it has to vanish together, so the version is 0 again and neither table exists.
    SchemaMigrator migrator(*m_db, {createTable(1, QStringLiteral("first")),
                                    {2, {QStringLiteral("CREATE TABLE second (id INTEGER)"),
                                         QStringLiteral("CREATE TABLE broken (")}}});
    QVERIFY_THROWS_EXCEPTION(StorageError, migrate(migrator));
    QCOMPARE(migrator.currentVersion(), 0);
    QVERIFY(!tableExists(QStringLiteral("first")));
    QVERIFY(!tableExists(QStringLiteral("second")));
}

void tst_Storage::refusesANewerDatabase()
{
    SchemaMigrator newer(*m_db, {createTable(1, QStringLiteral("first")), createTable(2, QStringLiteral("second"))});
    migrate(newer);

    SchemaMigrator older(*m_db, {createTable(1, QStringLiteral("first"))});
    // The file is at version 2 while this list ends at 1. The migrator throws, and the recorded
    // version stays 2.
    QVERIFY_THROWS_EXCEPTION(StorageError, migrate(older));
    QCOMPARE(older.currentVersion(), 2);
}

void tst_Storage::healthNeedsTheSchema()
{
    HealthApi health(*m_db);
    Router router;
    health.addRoutes(router);
    // Calls the route's handler directly, without HTTP. A reply without a body becomes an empty
    // object and fails in the comparisons below.
    const auto check = [&router] {
        const Router::Match match = router.match(Method::Get, QStringLiteral("/health"));
        return match.route->handler(ApiRequest()).body.value_or(QJsonObject());
    };

    // The same HealthApi answers before and after the migration, so it has to look at the database
    // on each call and not only when it is built.
    const QJsonObject before = check();
    QCOMPARE(before.value("status").toString(), QStringLiteral("degraded"));
    QCOMPARE(before.value("database").toString(), QStringLiteral("unavailable"));

    SchemaMigrator migrator(*m_db, DevServer::schema());
    migrate(migrator);
    const QJsonObject after = check();
    QCOMPARE(after.value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(after.value("database").toString(), QStringLiteral("connected"));
    QVERIFY(QDateTime::fromString(after.value("time").toString(), Qt::ISODateWithMs).isValid());
}

// A data folder from a server with fewer steps keeps its accounts and gains the demo data
// of the steps it lacked, as a new one would have it.
void tst_Storage::olderDatabaseGainsNewerDemoData()
{
    SchemaMigrator older(*m_db, {DevServer::schema().constFirst()});
    migrate(older);
    // Removing a seeded account shows whether the first step's data is planted again: if it were,
    // this row would come back.
    m_db->exec(QStringLiteral("DELETE FROM accounts WHERE username = 'player'"));

    SchemaMigrator migrator(*m_db, DevServer::schema());
    QCOMPARE(migrate(migrator), 1);

    // A new database has 5 accounts, 3 of them from the first step. One was deleted and two are
    // added, so 3 - 1 + 2 = 4.
    QCOMPARE(rows(QStringLiteral("accounts")), 4);   // two staff members came with the board's step
    QCOMPARE(rows(QStringLiteral("panel_grants")), 2);
    QCOMPARE(rows(QStringLiteral("board_tasks")), 10);
    QCOMPARE(rows(QStringLiteral("recruitment_applications")), 12);
    const OverviewCounts counts = OverviewStore(*m_db).counts();
    // These three counts match what the overview test expects from a freshly started server.
    QCOMPARE(counts.openTickets, 9);
    QCOMPARE(counts.unresolvedReports, 7);
    QCOMPARE(counts.registeredPlayers, 320);
    QCOMPARE(rows(QStringLiteral("player_accounts")), 3200);
    QCOMPARE(rows(QStringLiteral("moderation_grants")), 2);

    const QList<GameServerConfig> servers = GameServerStore(*m_db).load();
    QStringList mains;
    for (const GameServerConfig &server : servers) {
        if (server.mainServer)
            mains.append(server.id);
    }
    // Comparing the whole list catches both a missing main server and a second one.
    QCOMPARE(mains, QStringList{QStringLiteral("thornvale-live")});
    QCOMPARE(rows(QStringLiteral("news_articles")), 6);
    QCOMPARE(rows(QStringLiteral("release_drafts")), 3);

    // The chat's authors are tied to the accounts that exist, and so are the notices.
    QVERIFY(rows(QStringLiteral("chat_messages")) > 500);
    QVERIFY(rows(QStringLiteral("avatars")) > 0);
    QSqlQuery linked = m_db->exec(QStringLiteral("SELECT COUNT(*) FROM chat_authors WHERE account_id IS NOT NULL"));
    QVERIFY(linked.next());
    // Authors without an account keep a null account_id and are not counted.
    QCOMPARE(linked.value(0).toInt(), 2);
    QSqlQuery notices = m_db->exec(QStringLiteral("SELECT COUNT(DISTINCT account_id) FROM notices"));
    QVERIFY(notices.next());
    // DISTINCT counts the accounts that have notices, however many notices each one holds.
    QCOMPARE(notices.value(0).toInt(), 2);
}

QTEST_GUILESS_MAIN(tst_Storage)
#include "tst_Storage.moc"
