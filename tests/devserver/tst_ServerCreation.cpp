/*
 * Creates game servers through the HTTP API of a separate server process and follows one from the
 * 201 answer through its lifecycle, its files on disk and a restart. A table of bad requests then
 * checks that each is refused with an error and leaves no new server behind. The last test drives
 * the simulation directly, because it needs a creation that fails. The tests share the process and
 * the tokens, and the restart in the first one renews both tokens for those that follow.
 */
#include "DevServerProcess.h"
#include "NetworkFixture.h"
#include "TestHttp.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

using namespace devserver;

// POST /staff/game/servers: a new server's registry entry and folder, its lifecycle, and
// the refusals; in process, a creation that fails and the retry that mends it.
class tst_ServerCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createdServerReachesStopped();
    void refusals_data();
    void refusals();
    void failedCreationIsMendedByRetry();

private:
    DevServerProcess m_server;
    QHash<QString, QString> m_tokens;
};

namespace {

// An upper limit for polling in real time; the wait ends as soon as the state is reached.
constexpr int WaitMs = 15000;

// A body that is accepted as it stands. The refusal rows change one thing in it, so a refusal can
// be put down to that one change.
QJsonObject request(const QString &id)
{
    return {{"name", "Lobby 2"}, {"id", id}, {"kind", "lobby"}, {"memoryMb", 768}, {"maxPlayers", 4},
            {"acceptEula", true}};
}

// Works on its own copy, so the caller's body stays good for the next row. An undefined value
// removes the field, which is how a missing field is told from a wrong one.
QJsonObject with(QJsonObject body, const QString &field, const QJsonValue &value)
{
    if (value.isUndefined())
        body.remove(field);
    else
        body.insert(field, value);
    return body;
}

} // namespace

void tst_ServerCreation::initTestCase()
{
    m_server.setExtraArguments({"--sim-speed", "20", "--no-crashes"});
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString login : {"admin", "moderator"})
        m_tokens.insert(login, m_server.signIn(login));
}

void tst_ServerCreation::createdServerReachesStopped()
{
    const TestHttpReply created = TestHttp::send("POST", m_server.apiUrl("/staff/game/servers"), m_tokens["admin"],
                                                 request("lobby-2"));
    QCOMPARE(created.status, 201);
    QCOMPARE(created.json().value("id").toString(), QString("lobby-2"));
    // The folder and its properties file must be there once the request is answered, while the
    // server itself is still being created.
    QVERIFY(QFileInfo(m_server.dataDir() + "/files/servers/lobby-2/server.properties").isFile());

    const QUrl detail = m_server.apiUrl("/staff/game/servers/lobby-2");
    // Read right after the POST, since "creating" is a passing state that would be gone later.
    const QJsonObject first = TestHttp::send("GET", detail, m_tokens["admin"]).json();
    QCOMPARE(first.value("lifecycle").toString(), QString("creating"));
    QCOMPARE(first.value("name").toString(), QString("Lobby 2"));
    // The expression is evaluated anew at each try, so each poll sends a fresh GET.
    QTRY_COMPARE_WITH_TIMEOUT(TestHttp::send("GET", detail, m_tokens["admin"]).json().value("lifecycle").toString(),
                              QString("stopped"), WaitMs);
    const QJsonObject done = TestHttp::send("GET", detail, m_tokens["admin"]).json();
    QCOMPARE(done.value("provisioned").toBool(), true);
    QFile properties(m_server.dataDir() + "/files/servers/lobby-2/server.properties");
    QVERIFY(properties.open(QIODevice::ReadOnly));
    // The line breaks on both sides pin the whole line: max-players=40 would not match. The 4
    // comes from request().
    QVERIFY(properties.readAll().contains("\nmax-players=4\n"));

    // The list shows it last, and a restart keeps it.
    const QJsonArray servers = TestHttp::send("GET", m_server.apiUrl("/staff/game/servers"), m_tokens["admin"])
                                   .json().value("servers").toArray();
    QCOMPARE(servers.last()["id"].toString(), QString("lobby-2"));
    QVERIFY(m_server.stop());
    QVERIFY(m_server.start());
    // Signs both accounts in again at the restarted server. The refusals that run next use the
    // moderator as well, though this test needs just the admin.
    m_tokens["admin"] = m_server.signIn("admin");
    m_tokens["moderator"] = m_server.signIn("moderator");
    QCOMPARE(TestHttp::send("GET", m_server.apiUrl("/staff/game/servers/lobby-2"), m_tokens["admin"])
                 .json().value("lifecycle").toString(),
             QString("stopped"));
}

void tst_ServerCreation::refusals_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");

    // No row creates this id, so looking it up after a refusal must give 404.
    const QJsonObject good = request("fresh");
    QTest::newRow("no manage right") << "moderator" << good << 403;
    // The seeded lobby already holds this id. The body is otherwise valid, hence a conflict and
    // not a 400.
    QTest::newRow("key taken") << "admin" << request("lobby") << 409;
    QTest::newRow("key begins with a digit") << "admin" << request("2lobby") << 400;
    QTest::newRow("key of one letter") << "admin" << request("l") << 400;
    QTest::newRow("key of 25") << "admin" << request(QString(25, 'a')) << 400;
    QTest::newRow("key with capitals") << "admin" << request("Lobby") << 400;
    QTest::newRow("blank name") << "admin" << with(good, "name", "  ") << 400;
    QTest::newRow("name of 49") << "admin" << with(good, "name", QString(49, 'n')) << 400;
    QTest::newRow("unknown kind") << "admin" << with(good, "kind", "minigame") << 400;
    QTest::newRow("heap of 512") << "admin" << with(good, "memoryMb", 512) << 400;
    // The same number that is accepted as a JSON number; as a string it must be refused, not
    // converted.
    QTest::newRow("heap as text") << "admin" << with(good, "memoryMb", "768") << 400;
    QTest::newRow("no players") << "admin" << with(good, "maxPlayers", 0) << 400;
    QTest::newRow("21 players") << "admin" << with(good, "maxPlayers", 21) << 400;
    QTest::newRow("players as a fraction") << "admin" << with(good, "maxPlayers", 2.5) << 400;
    QTest::newRow("EULA not accepted") << "admin" << with(good, "acceptEula", false) << 400;
    // with() drops the field here, whereas the row above sends it as false. Both must be refused.
    QTest::newRow("EULA missing") << "admin" << with(good, "acceptEula", QJsonValue::Undefined) << 400;
}

void tst_ServerCreation::refusals()
{
    QFETCH(QString, login);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    const TestHttpReply reply = TestHttp::send("POST", m_server.apiUrl("/staff/game/servers"), m_tokens[login], body);
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.json().value("error").toString().isEmpty());
    // A refused request must not have made a server. The lookup uses the admin's token even for
    // the moderator's row, so that a 404 means absence and not a missing right. The taken id is
    // the exception, as that server was there before.
    QCOMPARE(TestHttp::send("GET", m_server.apiUrl("/staff/game/servers/" + body.value("id").toString()),
                            m_tokens["admin"]).status,
             body.value("id") == QJsonValue("lobby") ? 200 : 404);
}

void tst_ServerCreation::failedCreationIsMendedByRetry()
{
    SimulationSettings settings = NetworkFixture::settings();
    settings.crashes = true;
    NetworkSimulation network({}, {}, settings);
    // Points at a server owned by the network. The loop ends once it is set, so no server is added
    // after that.
    const SimulatedServer *failed = nullptr;
    // Not every creation fails, so up to 40 servers are tried, one at a time. Those that do not
    // fail must end up stopped, and the check after the loop catches the case where none failed.
    for (int i = 0; i < 40 && !failed; ++i) {
        GameServerConfig config = NetworkFixture::agent(QStringLiteral("new-%1").arg(i), Lifecycle::Creating);
        config.power.provisioned = false;
        const SimulatedServer &server = network.add(config);
        // One tick of the full creation time settles the outcome, so the state can be judged
        // without real waiting.
        network.tick(PowerCycle::CreatingMs);
        if (server.lifecycle() == Lifecycle::Failed)
            failed = &server;
        else
            QCOMPARE(server.lifecycle(), Lifecycle::Stopped);
    }
    QVERIFY(failed);
    QVERIFY(!failed->power().record().provisioned);
    QVERIFY(failed->power().record().failure.startsWith("Creation failed"));

    // An empty result means the request was taken, as the move back to "creating" on the next line
    // confirms.
    QCOMPARE(network.request(failed->id(), PowerAction::Create), std::nullopt);
    QCOMPARE(failed->lifecycle(), Lifecycle::Creating);
    network.tick(PowerCycle::CreatingMs);
    QCOMPARE(failed->lifecycle(), Lifecycle::Stopped);
    QVERIFY(failed->power().record().provisioned);
    // The retry must also clear the old failure text, or a stopped and provisioned server would
    // still report an error.
    QVERIFY(failed->power().record().failure.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ServerCreation)
#include "tst_ServerCreation.moc"
