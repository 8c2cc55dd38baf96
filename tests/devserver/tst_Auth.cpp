/*
 * Sends HTTP requests to a server process that is started once and shared by the tests, so
 * sessions and accounts persist from one test to the next. Most tests sign in as a demo account,
 * call an endpoint with the returned token and compare status and JSON. The last one also opens
 * the server's database file, to check what a session leaves on disk.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// Sign-in, the account's own endpoints, staff access and sign-out, against the real server.
class tst_Auth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loginAccepts_data();
    void loginAccepts();
    void loginRefuses_data();
    void loginRefuses();
    void staffAccess_data();
    void staffAccess();
    void accountEndpoints_data();
    void accountEndpoints();
    void endpointsNeedAValidToken_data();
    void endpointsNeedAValidToken();
    void logoutRevokesOnlyThatSession();
    void storesSessionsWithoutTheToken();

private:
    TestHttpReply get(const QString &path, const QString &token) const
    {
        return TestHttp::send("GET", m_server.apiUrl(path), token);
    }
    TestHttpReply login(const QJsonObject &body) const
    {
        return TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/auth/login")), QString(), body);
    }

    // Shared by all tests here; those that need a session sign in for themselves instead of
    // relying on an earlier test.
    DevServerProcess m_server;
};

namespace {

// A complete body. The refusal rows start from it and spoil one field at a time, so that the
// refusal can be put down to that field.
QJsonObject loginBody(const QString &login, const QString &password)
{
    return {{"login", login}, {"password", password}, {"device", "tst_Auth"}, {"audience", "keldrown"}};
}

// Gives an empty list for anything that is not an array, so a caller expecting an empty list has
// to check the type itself. Elements that are not strings become empty strings.
QStringList strings(const QJsonValue &array)
{
    QStringList result;
    for (const QJsonValue &value : array.toArray())
        result.append(value.toString());
    return result;
}

// Both lists are in alphabetical order, because the server's answer is sorted before it is
// compared with them.
const QStringList AllPermissions{"audit.read", "releases.manage", "roles.manage",
                                 "servers.manage", "servers.read", "users.read"};
const QStringList ModeratorPermissions{"roles.manage", "servers.manage", "servers.read", "users.read"};

} // namespace

void tst_Auth::initTestCase()
{
    // When this fails, Qt Test skips the remaining tests, and the message tells why the server did
    // not start.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void tst_Auth::loginAccepts_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("device");

    QTest::newRow("user name") << "admin" << "tst_Auth";
    QTest::newRow("e-mail") << "admin@velmora.test" << "tst_Auth";
    QTest::newRow("user name, other case") << "MODERATOR" << "tst_Auth";
    QTest::newRow("e-mail, other case") << "Player@Velmora.TEST" << "tst_Auth";
    // 200 characters are still accepted; the refusal rows try 201.
    QTest::newRow("device name at the cap") << "admin" << QString(200, QLatin1Char('d'));
}

void tst_Auth::loginAccepts()
{
    QFETCH(QString, login);
    QFETCH(QString, device);

    QJsonObject body = loginBody(login, DevServerProcess::demoPassword());
    body.insert("device", device);
    const TestHttpReply reply = this->login(body);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
    const QString token = reply.json().value("token").toString();
    QCOMPARE(token.size(), 64);
    // fromHex() skips characters that are not hex digits and toHex() writes lower case, so the
    // round trip matches only for a token made wholly of lower-case hex. An "A", for example,
    // would come back as "a".
    QVERIFY(QByteArray::fromHex(token.toLatin1()).toHex() == token.toLatin1());
    const QDateTime expiresAt = QDateTime::fromString(reply.json().value("expiresAt").toString(), Qt::ISODateWithMs);
    QVERIFY(expiresAt > QDateTime::currentDateTimeUtc());
    // Parsing yields UTC only if the text itself says so, so this also checks the zone mark in the
    // answer.
    QCOMPARE(expiresAt.timeSpec(), Qt::UTC);

    QCOMPARE(get(QStringLiteral("/auth/me"), token).json().value("username").toString(), login.section('@', 0, 0).toLower());
}

// A well-formed body with wrong credentials gets 401, while a body with a missing, blank, mistyped
// or overlong field gets 400.
void tst_Auth::loginRefuses_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");

    const QString password = DevServerProcess::demoPassword();
    QTest::newRow("wrong password") << loginBody("admin", password + "x") << 401;
    // Needs a demo password with at least one lower-case letter, as it would otherwise be the
    // right one.
    QTest::newRow("password in other case") << loginBody("admin", password.toUpper()) << 401;
    QTest::newRow("unknown login") << loginBody("nobody", password) << 401;
    // A login has to match the whole address, not just its beginning.
    QTest::newRow("e-mail prefix only") << loginBody("admin@velmora", password) << 401;
    for (const char *field : {"login", "password", "device", "audience"}) {
        QJsonObject missing = loginBody("admin", password);
        missing.remove(QLatin1String(field));
        QTest::addRow("no %s", field) << missing << 400;
    }
    QJsonObject blank = loginBody("admin", password);
    // Spaces alone count as no login, hence 400 and not the 401 of an unknown name.
    blank.insert("login", "  ");
    QTest::newRow("blank login") << blank << 400;
    QJsonObject numeric = loginBody("admin", password);
    numeric.insert("password", 1234);
    QTest::newRow("password not a string") << numeric << 400;
    QTest::newRow("no body") << QJsonObject() << 400;
    for (const char *field : {"device", "audience"}) {
        QJsonObject tooLong = loginBody("admin", password);
        // One character over the cap of 200.
        tooLong.insert(QLatin1String(field), QString(201, QLatin1Char('d')));
        QTest::addRow("%s too long", field) << tooLong << 400;
    }
}

void tst_Auth::loginRefuses()
{
    QFETCH(QJsonObject, body);
    QFETCH(int, status);

    const TestHttpReply reply = login(body);
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.json().contains("token"));
    const QString error = reply.json().value("error").toString();
    if (status == 401)
        QCOMPARE(error, QStringLiteral("Invalid credentials"));   // the same whether the login exists or not
    else
        QVERIFY(!error.isEmpty());
}

void tst_Auth::staffAccess_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("roles");

    QTest::newRow("admin") << "admin" << 200 << QStringList{"ADMIN"};
    QTest::newRow("moderator") << "moderator" << 200 << QStringList{"MODERATOR"};
    // The token is valid but the account is not staff, so the answer is 403 and not 401.
    QTest::newRow("player") << "player" << 403 << QStringList();
}

void tst_Auth::staffAccess()
{
    QFETCH(QString, login);
    QFETCH(int, status);
    QFETCH(QStringList, roles);

    const QString token = m_server.signIn(login);
    QVERIFY(!token.isEmpty());
    const TestHttpReply reply = get(QStringLiteral("/staff/access"), token);
    QCOMPARE(reply.status, status);
    if (status == 403) {
        QCOMPARE(reply.json().value("error").toString(), QStringLiteral("Staff only"));
        // A refusal carries no staff flag or roles to compare.
        return;
    }
    // Compares JSON values, so the text "true" or the number 1 would not pass.
    QCOMPARE(reply.json().value("staff"), QJsonValue(true));
    QCOMPARE(strings(reply.json().value("roles")), roles);
}

void tst_Auth::accountEndpoints_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<QStringList>("permissions");

    QTest::newRow("admin") << "admin" << "admin@velmora.test" << QStringList{"ADMIN"} << AllPermissions;
    QTest::newRow("moderator") << "moderator" << "moderator@velmora.test" << QStringList{"MODERATOR"}
                               << ModeratorPermissions;
    QTest::newRow("player") << "player" << "player@velmora.test" << QStringList{"PLAYER"} << QStringList();
}

void tst_Auth::accountEndpoints()
{
    QFETCH(QString, login);
    QFETCH(QString, email);
    QFETCH(QStringList, roles);
    QFETCH(QStringList, permissions);

    const QString token = m_server.signIn(login);
    QVERIFY(!token.isEmpty());

    const TestHttpReply me = get(QStringLiteral("/auth/me"), token);
    QCOMPARE(me.status, 200);
    const QJsonObject profile = me.json();
    // toInteger() gives 0 for a missing or non-numeric id, so this covers both cases too.
    QVERIFY(profile.value("id").toInteger() > 0);
    QCOMPARE(profile.value("username").toString(), login);
    QCOMPARE(profile.value("email").toString(), email);
    QCOMPARE(strings(profile.value("roles")), roles);
    const QDateTime createdAt = QDateTime::fromString(profile.value("createdAt").toString(), Qt::ISODateWithMs);
    QVERIFY(createdAt.isValid());
    QVERIFY(createdAt <= QDateTime::currentDateTimeUtc());
    QVERIFY(!profile.contains("password") && !profile.contains("passwordHash"));

    const TestHttpReply granted = get(QStringLiteral("/auth/permissions"), token);
    QCOMPARE(granted.status, 200);
    // Without this check a missing list would pass for the player, who is expected to have no
    // permissions.
    QVERIFY(granted.json().value("permissions").isArray());
    QStringList actual = strings(granted.json().value("permissions"));
    // The order in which the server lists permissions is not part of what is tested.
    actual.sort();
    QCOMPARE(actual, permissions);
}

void tst_Auth::endpointsNeedAValidToken_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("token");

    // As long as a real token and made of hex digits, so it is refused for being unknown and not
    // for its form.
    const QString unknown(64, QLatin1Char('a'));
    for (const auto &[method, path] : {std::pair("GET", "/staff/access"), std::pair("GET", "/auth/me"),
                                       std::pair("GET", "/auth/permissions"), std::pair("POST", "/auth/logout")}) {
        QTest::addRow("%s %s, no token", method, path) << QByteArray(method) << QString(path) << QString();
        QTest::addRow("%s %s, unknown token", method, path) << QByteArray(method) << QString(path) << unknown;
    }
}

void tst_Auth::endpointsNeedAValidToken()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, token);

    const TestHttpReply reply = TestHttp::send(method, m_server.apiUrl(path), token);
    QCOMPARE(reply.status, 401);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(!reply.json().value("error").toString().isEmpty());
}

void tst_Auth::logoutRevokesOnlyThatSession()
{
    // Two sign-ins to one account must give separate sessions, otherwise revoking one would end
    // the other.
    const QString kept = m_server.signIn(QStringLiteral("admin"));
    const QString token = m_server.signIn(QStringLiteral("admin"));
    QVERIFY(!kept.isEmpty() && !token.isEmpty() && kept != token);

    const TestHttpReply logout = TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/auth/logout")), token);
    QCOMPARE(logout.status, 204);
    QVERIFY(logout.body.isEmpty());
    // An answer without content must not announce a type for it.
    QVERIFY(logout.header("Content-Type").isEmpty());

    for (const QString &path : {QStringLiteral("/staff/access"), QStringLiteral("/auth/me"), QStringLiteral("/auth/permissions")})
        QCOMPARE(get(path, token).status, 401);
    // A revoked token cannot be used to log out again either; the second attempt is refused like
    // any other request.
    QCOMPARE(TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/auth/logout")), token).status, 401);

    // Asked last, after the other session was revoked, to show that this one survived.
    QCOMPARE(get(QStringLiteral("/staff/access"), kept).status, 200);
}

void tst_Auth::storesSessionsWithoutTheToken()
{
    // Lower bound for the stored creation time, with a second of slack.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // No other test uses this device name, so the query below can pick out this one session by it.
    const TestHttpReply reply = login({{"login", "moderator"}, {"password", DevServerProcess::demoPassword()},
                                       {"device", "Workstation 7"}, {"audience", "keldrown-staff"}});
    QCOMPARE(reply.status, 200);
    const QString token = reply.json().value("token").toString();
    const QString path = m_server.dataDir() + QStringLiteral("/keldrown.sqlite");

    {
        // The handle and the query live in their own block, because both must be gone before
        // removeDatabase() is called for the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(path);
        // The server is still running on this file, so the test opens it without the right to
        // write.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.prepare(QStringLiteral(
            "SELECT s.token_hash, s.device_name, s.audience, s.created_at, s.last_seen, s.revoked, a.username"
            " FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.device_name = :device")));
        query.bindValue(QStringLiteral(":device"), QStringLiteral("Workstation 7"));
        QVERIFY(query.exec());
        QVERIFY(query.next());
        // The hash is taken over the 64 characters of the token as text, not over the 32 bytes
        // they encode, and is stored as hex.
        QCOMPARE(query.value(0).toByteArray(),
                 QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
        QCOMPARE(query.value(1).toString(), QStringLiteral("Workstation 7"));
        QCOMPARE(query.value(2).toString(), QStringLiteral("keldrown-staff"));
        const QDateTime created = QDateTime::fromString(query.value(3).toString(), Qt::ISODateWithMs);
        QVERIFY(created >= before);
        QVERIFY(query.value(3).toString().endsWith(QLatin1Char('Z')));
        // The token has not been used since the login, so last_seen still equals created_at.
        QCOMPARE(query.value(4).toString(), query.value(3).toString());
        QCOMPARE(query.value(5).toInt(), 0);
        QCOMPARE(query.value(6).toString(), QStringLiteral("moderator"));
        // One login must have stored exactly one session.
        QVERIFY(!query.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));

    // Neither the token nor the password is anywhere in the files.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        // In write-ahead mode SQLite keeps recent changes in the -wal file beside the database, so
        // the new session may be there and not yet in the main file.
        QFile file(path + suffix);
        // The -wal file need not exist, so a file that does not open is passed over.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        QVERIFY(!content.contains(token.toLatin1()));
        QVERIFY(!content.contains(DevServerProcess::demoPassword().toUtf8()));
    }
}

QTEST_GUILESS_MAIN(tst_Auth)
#include "tst_Auth.moc"
