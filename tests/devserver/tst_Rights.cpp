/*
 * Opens sessions for seeded accounts straight through the stores, then asks the authenticator who
 * a token belongs to and the access rules whether that caller may pass. Nothing goes over HTTP.
 * initTestCase() builds the database and the objects on top of it, and the data functions rely on
 * them because they open real sessions while filling their rows. Sessions and lookups are reckoned
 * from one fixed time, so expiry can be tested to the exact moment without waiting.
 */
#include "app/DevServer.h"
#include "auth/Access.h"
#include "auth/Authenticator.h"
#include "auth/PasswordHasher.h"
#include "auth/Permissions.h"
#include "auth/Tokens.h"
#include "storage/AccountStore.h"
#include "storage/Database.h"
#include "storage/SchemaMigrator.h"
#include "storage/SessionStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace devserver;

// Token resolution and the access levels of routes, on a seeded database.
class tst_Rights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resolvesOnlyLiveSessions_data();
    void resolvesOnlyLiveSessions();
    void resolvingCountsAsActivity();
    void checks_data();
    void checks();

private:
    QString openSession(const QString &login, qint64 lifetimeSeconds);

    // Declared before the database so that it is destroyed after it; the SQLite file lies in this
    // folder.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<SessionStore> m_sessions;
    std::unique_ptr<Authenticator> m_authenticator;
    // Taken once and shared by openSession() and the lookups. Reading the clock again for a lookup
    // would blur the row whose session expires at exactly this time.
    QDateTime m_now = QDateTime::currentDateTimeUtc();
};

void tst_Rights::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = std::make_unique<Database>(m_dir.filePath(QStringLiteral("rights.sqlite")));
    const PasswordHasher hasher(1000);
    // Creates the tables and the accounts the tests sign in as: admin, moderator and player. It
    // must run before the stores are used.
    SchemaMigrator(*m_db, DevServer::schema()).migrate({hasher, QStringLiteral("pw"), m_now});
    m_accounts = std::make_unique<AccountStore>(*m_db);
    m_sessions = std::make_unique<SessionStore>(*m_db);
    m_authenticator = std::make_unique<Authenticator>(*m_sessions, *m_accounts);
}

void tst_Rights::cleanupTestCase()
{
    // Goes from user to used: the authenticator refers to both stores and they to the database, so
    // the database goes last.
    m_authenticator.reset();
    m_sessions.reset();
    m_accounts.reset();
    m_db.reset();
}

// Stores a session without a password check and returns the plain token. The lifetime counts from
// m_now and may be zero or negative, which gives a session that has already ended. An unknown
// login gives an empty string, and rows that expect a principal then fail.
QString tst_Rights::openSession(const QString &login, qint64 lifetimeSeconds)
{
    const std::optional<Credentials> credentials = m_accounts->findCredentials(login);
    if (!credentials)
        return QString();
    const QString token = Tokens::generate();
    // The store gets the digest, so the token returned here is the one copy of the plain value.
    // The start lies 60 seconds before m_now, which keeps it ahead of the expiry even for a
    // lifetime of -1.
    m_sessions->create({credentials->accountId, Tokens::digest(token), QStringLiteral("test"), QStringLiteral("keldrown"),
                        m_now.addSecs(-60), m_now.addSecs(lifetimeSeconds)});
    return token;
}

void tst_Rights::resolvesOnlyLiveSessions_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("username");   // empty: no principal

    const QString live = openSession(QStringLiteral("moderator"), 3600);
    QTest::newRow("live") << live << "moderator";
    // The login is an e-mail address, yet the principal must carry the account's username,
    // "player".
    QTest::newRow("live, by e-mail login") << openSession(QStringLiteral("player@velmora.test"), 3600) << "player";
    QTest::newRow("expired") << openSession(QStringLiteral("admin"), -1) << "";
    // A lifetime of 0 puts the expiry at m_now, the very time resolve() is given. No principal may
    // come back, so a session has ended once its expiry is reached, not just after it.
    QTest::newRow("expiring this instant") << openSession(QStringLiteral("admin"), 0) << "";
    QTest::newRow("unknown") << Tokens::generate() << "";
    QTest::newRow("empty") << QString() << "";
    // The database holds only the digest, which must not work as a token itself.
    QTest::newRow("digest of a live token") << QString::fromLatin1(Tokens::digest(live)) << "";

    const QString revoked = openSession(QStringLiteral("admin"), 3600);
    // openSession() returns no session id, so the token is resolved once while still live to learn
    // it. The row then offers the same token after the revocation.
    m_sessions->revoke(m_authenticator->resolve(revoked, m_now)->sessionId);
    QTest::newRow("revoked") << revoked << "";
}

void tst_Rights::resolvesOnlyLiveSessions()
{
    QFETCH(QString, token);
    QFETCH(QString, username);

    const std::optional<Principal> principal = m_authenticator->resolve(token, m_now);
    // Checks both directions: a name demands a principal, an empty name demands that there is
    // none.
    QCOMPARE(principal.has_value(), !username.isEmpty());
    if (principal)
        QCOMPARE(principal->account.username, username);
}

void tst_Rights::resolvingCountsAsActivity()
{
    const QString token = openSession(QStringLiteral("admin"), 3600);
    // Two minutes on is well inside the 3600 second lifetime, so the token still resolves, and the
    // time differs from any that openSession() wrote.
    const QDateTime later = m_now.addSecs(120);
    const std::optional<Principal> principal = m_authenticator->resolve(token, later);
    QVERIFY(principal);

    QSqlQuery query = m_db->exec(QStringLiteral("SELECT last_seen FROM sessions WHERE id = :id"),
                                 {{QStringLiteral(":id"), principal->sessionId}});
    QVERIFY(query.next());
    // Parsed with milliseconds because the comparison is exact; a stored time cut to whole seconds
    // would usually differ from later.
    QCOMPARE(QDateTime::fromString(query.value(0).toString(), Qt::ISODateWithMs), later);
}

void tst_Rights::checks_data()
{
    QTest::addColumn<QString>("token");
    // Per access level: 0 when allowed, else the refusal's status.
    QTest::addColumn<int>("anyone");
    QTest::addColumn<int>("signedIn");
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("releases");       // releases.manage
    QTest::addColumn<int>("servers");        // servers.read

    QTest::newRow("no token") << QString() << 0 << 401 << 401 << 401 << 401;
    QTest::newRow("bad token") << QStringLiteral("nonsense") << 0 << 401 << 401 << 401 << 401;
    QTest::newRow("player") << openSession(QStringLiteral("player"), 3600) << 0 << 0 << 403 << 403 << 403;
    // The row that tells a role from a permission: a moderator is staff and may read servers, but
    // gets 403 for releases.
    QTest::newRow("moderator") << openSession(QStringLiteral("moderator"), 3600) << 0 << 0 << 0 << 403 << 0;
    QTest::newRow("admin") << openSession(QStringLiteral("admin"), 3600) << 0 << 0 << 0 << 0 << 0;
}

void tst_Rights::checks()
{
    QFETCH(QString, token);
    QFETCH(int, anyone);
    QFETCH(int, signedIn);
    QFETCH(int, staff);
    QFETCH(int, releases);
    QFETCH(int, servers);

    // Stays empty for the first two rows. The refusal is handed that empty caller along with
    // whether a token was sent at all.
    const std::optional<Principal> caller = m_authenticator->resolve(token, m_now);
    // -1 for a refusal without an error text, which clients could not show.
    const auto status = [&](const Access &access) {
        const std::optional<ApiResponse> refusal = access.refusal(caller, !token.isEmpty());
        if (!refusal)
            return 0;
        // No row expects -1, so a refusal with an empty error fails the comparison whatever its
        // status is.
        return refusal->body->value("error").toString().isEmpty() ? -1 : refusal->statusCode();
    };
    QCOMPARE(status(Access::anyone()), anyone);
    QCOMPARE(status(Access::signedIn()), signedIn);
    QCOMPARE(status(Access::staff()), staff);
    QCOMPARE(status(Access::permission(Permission::ReleasesManage)), releases);
    QCOMPARE(status(Access::permission(Permission::ServersRead)), servers);
}

QTEST_GUILESS_MAIN(tst_Rights)
#include "tst_Rights.moc"
