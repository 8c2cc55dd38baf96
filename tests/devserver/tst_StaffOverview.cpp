/*
 * Asks a running server for the two dashboard summaries with tokens collected once at the start,
 * and compares the replies with known demo data. Refusals are checked with no token and with a
 * player's token. The count test then edits the server's database file through a second connection
 * and asks again, so it depends on the server reading the same file.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The dashboard's two questions, /staff/overview and /staff/game/server, against the real server.
class tst_StaffOverview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusals_data();
    void refusals();
    void overviewCountsTheDatabase();
    void networkSummary();

private:
    TestHttpReply get(const QString &path, const QString &token) const
    {
        return TestHttp::send("GET", m_server.apiUrl(path), token);
    }
    QJsonObject overview() const;

    DevServerProcess m_server;
    // Tokens by login name. A login that was never inserted yields an empty string, which the "no
    // token" rows use.
    QHash<QString, QString> m_tokens;
};

void tst_StaffOverview::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString &login : {QStringLiteral("admin"), QStringLiteral("moderator"), QStringLiteral("player")}) {
        m_tokens.insert(login, m_server.signIn(login));
        // An empty token would turn later requests into the "no token" case, so a failed sign-in
        // stops the run here.
        QVERIFY(!m_tokens.value(login).isEmpty());
    }
}

void tst_StaffOverview::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("login");   // empty: no token
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    for (const QString path : {"/staff/overview", "/staff/game/server"}) {
        QTest::addRow("%s, no token", qPrintable(path)) << path << "" << 401 << "Authentication required";
        QTest::addRow("%s, player", qPrintable(path)) << path << "player" << 403 << "Staff only";
    }
}

void tst_StaffOverview::refusals()
{
    QFETCH(QString, path);
    QFETCH(QString, login);
    QFETCH(int, status);
    QFETCH(QString, error);

    const TestHttpReply reply = get(path, m_tokens.value(login));
    QCOMPARE(reply.status, status);
    // The whole object is compared, so a refusal that carried anything besides the error would
    // fail.
    QCOMPARE(reply.json(), QJsonObject({{"error", error}}));
}

QJsonObject tst_StaffOverview::overview() const
{
    const TestHttpReply reply = get(QStringLiteral("/staff/overview"), m_tokens.value(QStringLiteral("moderator")));
    // Any other status becomes an empty object, which cannot equal the expected counts.
    return reply.status == 200 ? reply.json() : QJsonObject();
}

// The numbers are counted when asked, so a change in the database shows at once.
void tst_StaffOverview::overviewCountsTheDatabase()
{
    QCOMPARE(overview(), QJsonObject({{"tickets", 9}, {"reports", 7}, {"registered", 320}}));

    {
        // The inner scope destroys the connection and its query before removeDatabase(), which
        // must not be called while either is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(m_server.dataDir() + QStringLiteral("/keldrown.sqlite"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Each statement moves one count: one waiting ticket closes (9 to 8), two dismissed
        // reports reopen (7 to 9) and one player is added (320 to 321). The edits stay in the
        // shared database for tests that run later.
        for (const char *sql : {"UPDATE tickets SET status = 'CLOSED' WHERE status = 'WAITING FOR PLAYER'",
                                "UPDATE reports SET status = 'INVESTIGATING' WHERE status = 'DISMISSED'",
                                "INSERT INTO players (uuid, name, created_at) VALUES ('u-1', 'Newcomer', '2024-05-01')"})
            QVERIFY2(query.exec(QString::fromLatin1(sql)), sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));

    QCOMPARE(overview(), QJsonObject({{"tickets", 8}, {"reports", 9}, {"registered", 321}}));
}

// Thornvale is the main server; every online server adds its players and slots.
void tst_StaffOverview::networkSummary()
{
    for (const QString login : {"admin", "moderator"}) {
        const TestHttpReply reply = get(QStringLiteral("/staff/game/server"), m_tokens.value(login));
        QCOMPARE(reply.status, 200);
        const QJsonObject summary = reply.json();
        QCOMPARE(summary.value("state").toString(), QStringLiteral("online"));
        QCOMPARE(summary.value("minecraftVersion").toString(), QStringLiteral("1.21.1"));
        // The slots of four servers are added up, 430 in all.
        QCOMPARE(summary.value("maxPlayers").toInt(), 50 + 200 + 120 + 60);
        // The number of players is not pinned, only that it is a JSON number.
        QVERIFY(summary.value("onlinePlayers").isDouble());
        // Exactly the four fields read above, so a new field in the reply has to be added here
        // too.
        QCOMPARE(summary.size(), 4);
    }
}

QTEST_GUILESS_MAIN(tst_StaffOverview)
#include "tst_StaffOverview.moc"
