/*
 * Runs the session store and the authenticator against an SQLite file created anew for each test,
 * then checks what they left in the sessions table. The code under test is handed its time: each
 * moment is counted from T0, so a minute passes by giving a later argument. A test adds rows with
 * open(), lets the authenticator or the purge act on them, and reads the outcome back through
 * changes() and lastSeen() over the same connection.
 */
#include "app/DevServer.h"
#include "auth/Authenticator.h"
#include "auth/PasswordHasher.h"
#include "auth/Tokens.h"
#include "storage/AccountStore.h"
#include "storage/Database.h"
#include "storage/SchemaMigrator.h"
#include "storage/SessionStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace devserver;

// Sessions in storage: activity is kept without a write per request, expired ones go.
class tst_Sessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void activityIsWrittenAtMostOnceAMinute();
    void expiredSessionsArePurged();

private:
    qint64 open(const QString &token, const QDateTime &createdAt, const QDateTime &expiresAt);
    int changes() const;
    QString lastSeen(qint64 session) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<SessionStore> m_sessions;
    std::unique_ptr<AccountStore> m_accounts;
};

namespace {

const QDateTime T0(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);

} // namespace

void tst_Sessions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>(m_dir->filePath(QStringLiteral("test.sqlite")));
    Database::Transaction transaction(*m_db);
    // No test here checks a password, so a cheap hash of 1000 iterations is enough for the seeded
    // accounts.
    SchemaMigrator(*m_db, DevServer::schema()).migrate({PasswordHasher(1000), QStringLiteral("pw"), T0});
    transaction.commit();
    m_sessions = std::make_unique<SessionStore>(*m_db);
    m_accounts = std::make_unique<AccountStore>(*m_db);
}

void tst_Sessions::cleanup()
{
    // The reverse of init(): both stores work on *m_db and go before it, and the database goes
    // before the directory that holds its file.
    m_accounts.reset();
    m_sessions.reset();
    m_db.reset();
    m_dir.reset();
}

qint64 tst_Sessions::open(const QString &token, const QDateTime &createdAt, const QDateTime &expiresAt)
{
    // The migration in init() seeds "admin", so the lookup has a value to dereference.
    const qint64 account = m_accounts->findCredentials(QStringLiteral("admin"))->accountId;
    return m_sessions->create({account, Tokens::digest(token), QStringLiteral("test"), QStringLiteral("keldrown"),
                               createdAt, expiresAt});
}

// Rows written by this connection since it opened.
int tst_Sessions::changes() const
{
    // The count is cumulative and includes the inserts of open(), so tests compare differences and
    // not the number itself.
    QSqlQuery query = m_db->exec(QStringLiteral("SELECT total_changes()"));
    return query.next() ? query.value(0).toInt() : -1;
}

QString tst_Sessions::lastSeen(qint64 session) const
{
    QSqlQuery query = m_db->exec(QStringLiteral("SELECT last_seen FROM sessions WHERE id = :id"),
                                 {{QStringLiteral(":id"), session}});
    return query.next() ? query.value(0).toString() : QString();
}

void tst_Sessions::activityIsWrittenAtMostOnceAMinute()
{
    const qint64 session = open(QStringLiteral("token"), T0, T0.addDays(1));
    Authenticator authenticator(*m_sessions, *m_accounts);
    const int before = changes();

    for (int second = 0; second < 60; ++second)
        QVERIFY(authenticator.resolve(QStringLiteral("token"), T0.addSecs(second)));
    QCOMPARE(changes(), before);
    QCOMPARE(lastSeen(session), QStringLiteral("2024-05-01T09:30:00.000Z"));

    // Sixty seconds exactly is enough for a write; the 59 seconds reached in the loop were not.
    QVERIFY(authenticator.resolve(QStringLiteral("token"), T0.addSecs(60)));
    QCOMPARE(changes(), before + 1);
    QCOMPARE(lastSeen(session), QStringLiteral("2024-05-01T09:31:00.000Z"));
    // The step counts from what was written, not from the session's start.
    QVERIFY(authenticator.resolve(QStringLiteral("token"), T0.addSecs(119)));
    QCOMPARE(changes(), before + 1);
    QVERIFY(authenticator.resolve(QStringLiteral("token"), T0.addSecs(120)));
    QCOMPARE(changes(), before + 2);
}

void tst_Sessions::expiredSessionsArePurged()
{
    // One session on each side of T0 and one ending exactly then: a session is already expired at
    // the moment of its expiry.
    const qint64 expired = open(QStringLiteral("old"), T0.addDays(-2), T0.addSecs(-1));
    const qint64 expiring = open(QStringLiteral("now"), T0.addDays(-1), T0);
    const qint64 live = open(QStringLiteral("live"), T0, T0.addSecs(1));

    m_sessions->purgeExpired(T0);
    QCOMPARE(lastSeen(expired), QString());
    QCOMPARE(lastSeen(expiring), QString());
    QVERIFY(!lastSeen(live).isEmpty());
}

QTEST_GUILESS_MAIN(tst_Sessions)
#include "tst_Sessions.moc"
