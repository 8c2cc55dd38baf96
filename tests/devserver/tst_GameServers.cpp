/*
 * Checks the staff list, detail and action endpoints for game servers against a spawned dev
 * server: what each seeded server reports, what each account may do and how bad requests are
 * refused. The data-driven tests share one process and the tokens that initTestCase collects, and
 * they leave its network as it was, since each action they post is refused.
 * powerActionsRunTheirCourse does change servers and so spawns a process of its own, at a slower
 * speed. The helpers detail and act take the server and token as arguments to serve both
 * processes.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QTest>

// /staff/game/servers against the real server on the seeded network, simulated 20 times
// faster than real time and without crashes.
class tst_GameServers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listInDisplayOrder_data();
    void listInDisplayOrder();
    void seededServers_data();
    void seededServers();
    void rightsPerAccount_data();
    void rightsPerAccount();
    void refusals_data();
    void refusals();
    void idsArePercentDecoded();
    void powerActionsRunTheirCourse();

private:
    // Shared by all tests but the last. seededServers expects the untouched seed, so a test that
    // completes an action must not use it.
    DevServerProcess m_server;
    // Token by login; a login that was not signed in, such as the empty one in refusals_data,
    // gives an empty token.
    QHash<QString, QString> m_tokens;
};

namespace {

// For the shared server, where no test waits for a phase to pass.
const QStringList FastNetwork{QStringLiteral("--sim-speed"), QStringLiteral("20"), QStringLiteral("--no-crashes")};
// Phases that a test looks at while they run: long enough for a loaded machine to answer inside them.
const QStringList WatchedNetwork{QStringLiteral("--sim-speed"), QStringLiteral("2"), QStringLiteral("--no-crashes")};
// Upper limit for polling, in real milliseconds. At twice real time this is 30 simulated seconds,
// and each phase that powerActionsRunTheirCourse waits for has to fit into it.
constexpr int WaitMs = 15000;

// Any reply but 200 gives an empty object, so a failed request shows up as missing values in the
// caller's comparisons. The id goes into the path unchanged, which lets idsArePercentDecoded pass
// one that is already encoded.
QJsonObject detail(const DevServerProcess &server, const QString &token, const QString &id)
{
    const TestHttpReply reply = TestHttp::send("GET", server.apiUrl(QStringLiteral("/staff/game/servers/") + id), token);
    return reply.status == 200 ? reply.json() : QJsonObject();
}

// Returns the whole reply, as callers look at the status of accepted actions and at the error text
// of refused ones.
TestHttpReply act(const DevServerProcess &server, const QString &token, const QString &id, const QString &action)
{
    return TestHttp::send("POST", server.apiUrl(QStringLiteral("/staff/game/servers/%1/actions").arg(id)), token,
                          QJsonObject{{"action", action}});
}

// Names a value's type so that the tables can state it and a failed comparison stays readable. It
// keeps null, a field sent without a value, apart from absent, a field not sent at all; toString()
// would give an empty string for both. Booleans, arrays and objects become "other", which no row
// expects.
QString jsonType(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("text");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: return QStringLiteral("absent");
    default: return QStringLiteral("other");
    }
}

} // namespace

void tst_GameServers::initTestCase()
{
    // Has to come before start(), which launches the process with these arguments.
    m_server.setExtraArguments(FastNetwork);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString login : {"admin", "moderator", "player"}) {
        m_tokens.insert(login, m_server.signIn(login));
        // A missing token would otherwise appear as 401 replies in each later test; a failure here
        // makes Qt Test skip them all.
        QVERIFY(!m_tokens.value(login).isEmpty());
    }
}

void tst_GameServers::listInDisplayOrder_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("canManage");

    // Both accounts may read the list; only the right to manage differs between them.
    QTest::newRow("admin") << "admin" << true;
    QTest::newRow("moderator") << "moderator" << false;
}

void tst_GameServers::listInDisplayOrder()
{
    QFETCH(QString, login);
    QFETCH(bool, canManage);

    const TestHttpReply reply = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/game/servers")),
                                               m_tokens.value(login));
    QCOMPARE(reply.status, 200);
    const QJsonObject body = reply.json();
    QCOMPARE(body.value("canManage").toBool(), canManage);
    QStringList ids;
    for (const QJsonValue &item : body.value("servers").toArray()) {
        ids.append(item.toObject().value("id").toString());
        // keys() returns the names sorted, so the expected list is alphabetical whatever order the
        // server writes them in. Comparing all of them catches an extra field as well as a missing
        // one.
        QCOMPARE(item.toObject().keys(),
                 QStringList({"host", "id", "kind", "lastHeartbeat", "lifecycle", "maxPlayers", "minecraftVersion",
                              "name", "onlinePlayers", "port", "state", "statusSource"}));
    }
    // The order is part of the check: these ids are neither sorted by name nor grouped by state.
    QCOMPARE(ids, QStringList({"auth", "lobby", "thornvale-live", "frostmere", "event-arena", "builders", "skyblock",
                               "hetzner-test"}));
}

void tst_GameServers::seededServers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("lifecycle");
    QTest::addColumn<QString>("statusSource");
    QTest::addColumn<bool>("provisioned");
    QTest::addColumn<QString>("memory");     // "limit", "heap" or "none": which figures are there
    QTest::addColumn<QString>("ramBytes");   // its JSON type
    QTest::addColumn<QString>("diskBytes");
    QTest::addColumn<QString>("heartbeat");

    // The only server that reports heap figures. Its ramBytes is absent rather than null, and its
    // diskBytes arrives as text, which seededServers parses separately.
    QTest::newRow("auth") << "auth" << "online" << "running" << "agent" << true << "heap" << "absent" << "text" << "text";
    QTest::newRow("lobby") << "lobby" << "online" << "running" << "agent" << true << "limit" << "number" << "number"
                           << "text";
    QTest::newRow("thornvale-live") << "thornvale-live" << "online" << "running" << "agent" << true << "limit"
                                    << "number" << "number" << "text";
    QTest::newRow("frostmere") << "frostmere" << "offline" << "stopped" << "agent" << true << "limit" << "null"
                               << "number" << "text";
    // Online, but known only through its Minecraft status: no memory figures at all, and a disk
    // value of null.
    QTest::newRow("event-arena") << "event-arena" << "online" << "running" << "minecraft" << true << "none"
                                 << "absent" << "null" << "text";
    // The lifecycle still says running while the state is unavailable and there is no heartbeat:
    // the last known phase and the present reachability are separate fields.
    QTest::newRow("builders") << "builders" << "unavailable" << "running" << "agent" << true << "limit" << "null"
                              << "null" << "null";
    // The one server that is not provisioned. Its creation failed, so seededServers also expects a
    // failure text here.
    QTest::newRow("skyblock") << "skyblock" << "offline" << "failed" << "agent" << false << "limit" << "null"
                              << "null" << "text";
    QTest::newRow("hetzner-test") << "hetzner-test" << "offline" << "stopped" << "agent" << true << "limit" << "null"
                                  << "number" << "text";
}

void tst_GameServers::seededServers()
{
    QFETCH(QString, id);
    QFETCH(QString, state);
    QFETCH(QString, lifecycle);
    QFETCH(QString, statusSource);
    QFETCH(bool, provisioned);
    QFETCH(QString, memory);
    QFETCH(QString, ramBytes);
    QFETCH(QString, diskBytes);
    QFETCH(QString, heartbeat);

    // If the request fails the record is empty, and the comparison of the id right below stops the
    // row.
    const QJsonObject record = detail(m_server, m_tokens.value(QStringLiteral("admin")), id);
    QCOMPARE(record.value("id").toString(), id);
    QCOMPARE(record.value("state").toString(), state);
    QCOMPARE(record.value("lifecycle").toString(), lifecycle);
    QCOMPARE(record.value("statusSource").toString(), statusSource);
    QCOMPARE(record.value("provisioned").toBool(), provisioned);
    // An absent field would be undefined and not equal to null, so this also proves that the field
    // is sent.
    QCOMPARE(record.value("pendingAction"), QJsonValue(QJsonValue::Null));
    QCOMPARE(jsonType(record.value("ramBytes")), ramBytes);
    QCOMPARE(jsonType(record.value("diskBytes")), diskBytes);
    QCOMPARE(jsonType(record.value("lastHeartbeat")), heartbeat);
    // Checks both directions: a "limit" row must have all three fields and any other row none of
    // them. For auth, whose memory is "heap", finding ramLimitBytes would fail. The key is the
    // message, so the output names the field.
    for (const char *key : {"ramLimitBytes", "downloadBps", "uploadBps"})
        QVERIFY2(record.contains(key) == (memory == QLatin1String("limit")), key);
    for (const char *key : {"heapUsedMb", "heapMaxMb"})
        QVERIFY2(record.contains(key) == (memory == QLatin1String("heap")), key);
    // toLongLong() gives 0 for text that is not a whole number, so a positive result also proves
    // that the text parses.
    if (diskBytes == QLatin1String("text"))
        QVERIFY(record.value("diskBytes").toString().toLongLong() > 0);
    // A failure text must be there exactly when the lifecycle is failed.
    QCOMPARE(record.value("failure").isString(), lifecycle == QLatin1String("failed"));

    const bool online = state == QLatin1String("online");
    QCOMPARE(record.value("onlinePlayers").isDouble(), online);
    // CPU load and uptime come from the agent only, so event-arena lacks them even while it is
    // online.
    QCOMPARE(record.value("cpuPercent").isDouble(), online && statusSource == QLatin1String("agent"));
    QCOMPARE(record.value("uptimeSeconds").isDouble(), online && statusSource == QLatin1String("agent"));
    const QJsonArray players = record.value("players").toArray();
    // The Minecraft status counts five players but names just two, so the list may be shorter than
    // the count here. The other online servers have to name each player they count, and a server
    // that is not online names none.
    if (id == QLatin1String("event-arena")) {
        QCOMPARE(record.value("onlinePlayers").toInt(), 5);
        QCOMPARE(players.size(), 2);
    } else if (online) {
        QCOMPARE(players.size(), record.value("onlinePlayers").toInt());
    } else {
        QVERIFY(players.isEmpty());
    }
    for (const QJsonValue &player : players) {
        QVERIFY(!player.toObject().value("uuid").toString().isEmpty());
        QVERIFY(!player.toObject().value("name").toString().isEmpty());
    }
    // A null heartbeat reads as an empty string, which gives an invalid date; any text has to
    // parse as an ISO date with optional milliseconds.
    const QDateTime beat = QDateTime::fromString(record.value("lastHeartbeat").toString(), Qt::ISODateWithMs);
    QCOMPARE(beat.isValid(), heartbeat == QLatin1String("text"));
}

void tst_GameServers::rightsPerAccount_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<bool>>("flags");   // canManage, canAccessFiles, canReadLogs, fullConsole

    QTest::newRow("admin") << "admin" << "lobby" << QList<bool>{true, true, true, true};
    // The moderator reads logs and has the full console without being allowed to manage servers or
    // reach their files.
    QTest::newRow("moderator") << "moderator" << "lobby" << QList<bool>{false, false, true, true};
    // Same account as the first row, yet fullConsole is false: that flag depends on the server as
    // well as on the account.
    QTest::newRow("admin, no console on a Minecraft status") << "admin" << "event-arena"
                                                             << QList<bool>{true, true, true, false};
}

void tst_GameServers::rightsPerAccount()
{
    QFETCH(QString, login);
    QFETCH(QString, id);
    QFETCH(QList<bool>, flags);

    const QJsonObject record = detail(m_server, m_tokens.value(login), id);
    QList<bool> actual;
    // The keys follow the order given at the flags column. A missing field reads as false, so only
    // the true entries prove that a field is present.
    for (const char *key : {"canManage", "canAccessFiles", "canReadLogs", "fullConsole"})
        actual.append(record.value(key).toBool());
    QCOMPARE(actual, flags);
}

// Covers the refusals from the outside in: no token, wrong role, missing right, unknown server,
// bad body, and last a valid request that the server's present state rules out.
void tst_GameServers::refusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("login");       // empty: no token
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const QJsonObject start{{"action", "start"}};
    QTest::newRow("list, no token") << QByteArray("GET") << "/staff/game/servers" << "" << QJsonObject() << 401
                                    << "Authentication required";
    QTest::newRow("list, player") << QByteArray("GET") << "/staff/game/servers" << "player" << QJsonObject() << 403
                                  << "Staff only";
    QTest::newRow("detail, player") << QByteArray("GET") << "/staff/game/servers/lobby" << "player" << QJsonObject()
                                    << 403 << "Staff only";
    QTest::newRow("detail, unknown") << QByteArray("GET") << "/staff/game/servers/nowhere" << "moderator"
                                     << QJsonObject() << 404 << "Server not found";
    QTest::newRow("action, no token") << QByteArray("POST") << "/staff/game/servers/frostmere/actions" << "" << start
                                      << 401 << "Authentication required";
    // The same request as the row above, now with a valid staff token: the moderator may see the
    // server but not control it.
    QTest::newRow("action, moderator") << QByteArray("POST") << "/staff/game/servers/frostmere/actions" << "moderator"
                                       << start << 403
                                       << "Managing game servers requires the panel's manage right and servers.manage.";
    QTest::newRow("action, unknown server") << QByteArray("POST") << "/staff/game/servers/nowhere/actions" << "admin"
                                            << start << 404 << "Server not found";
    // The refused name is repeated in the message, unlike the row below, where there is none to
    // repeat.
    QTest::newRow("action, unknown") << QByteArray("POST") << "/staff/game/servers/frostmere/actions" << "admin"
                                     << QJsonObject{{"action", "explode"}} << 400 << "Unknown action: explode";
    QTest::newRow("action, missing") << QByteArray("POST") << "/staff/game/servers/frostmere/actions" << "admin"
                                     << QJsonObject() << 400 << "Missing field: action";
    // From here on the requests are well formed and the admin has the rights, so 409 stands for a
    // conflict with the server's state. The actions are refused, so lobby and frostmere stay as
    // seededServers expects them.
    QTest::newRow("start, running") << QByteArray("POST") << "/staff/game/servers/lobby/actions" << "admin" << start
                                    << 409 << "Server is already running";
    QTest::newRow("create, provisioned") << QByteArray("POST") << "/staff/game/servers/lobby/actions" << "admin"
                                         << QJsonObject{{"action", "create"}} << 409 << "Server is already provisioned";
    QTest::newRow("stop, stopped") << QByteArray("POST") << "/staff/game/servers/frostmere/actions" << "admin"
                                   << QJsonObject{{"action", "stop"}} << 409 << "Server is not running";
    QTest::newRow("restart, Minecraft status") << QByteArray("POST") << "/staff/game/servers/event-arena/actions"
                                               << "admin" << QJsonObject{{"action", "restart"}} << 409
                                               << "Server reports its status through Minecraft only and takes no actions";
}

void tst_GameServers::refusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, login);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, error);

    const TestHttpReply reply = TestHttp::send(method, m_server.apiUrl(path), m_tokens.value(login), body);
    QCOMPARE(reply.status, status);
    // The body has to hold the error text and nothing else.
    QCOMPARE(reply.json(), QJsonObject({{"error", error}}));
}

void tst_GameServers::idsArePercentDecoded()
{
    const QString token = m_tokens.value(QStringLiteral("moderator"));
    // %2D is an encoded hyphen, so both spellings have to lead to the same server.
    QCOMPARE(detail(m_server, token, QStringLiteral("thornvale%2Dlive")).value("id").toString(),
             QStringLiteral("thornvale-live"));
    // An encoded slash stays inside the id rather than splitting the path.
    const TestHttpReply slash = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/game/servers/lobby%2Factions")),
                                               token);
    QCOMPARE(slash.status, 404);
    QCOMPARE(slash.json().value("error").toString(), QStringLiteral("Server not found"));
}

// Each action is delivered, runs its phases and is kept: a restarted server picks the
// network up as it was. Its own server, as it changes the network.
void tst_GameServers::powerActionsRunTheirCourse()
{
    DevServerProcess server;
    server.setExtraArguments(WatchedNetwork);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Not const, because the token is replaced after the restart below; the lambdas capture it by
    // reference and so use the new one.
    QString token = server.signIn(QStringLiteral("admin"));
    const auto field = [&](const char *id, const char *key) { return detail(server, token, QLatin1String(id)).value(key); };

    // The reply describes the moment of acceptance: the lifecycle is still "stopped" and the
    // action only pending, so the result has to be polled for.
    TestHttpReply reply = act(server, token, QStringLiteral("hetzner-test"), QStringLiteral("start"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json(), QJsonObject({{"accepted", true}, {"action", "start"}, {"lifecycle", "stopped"},
                                        {"pendingAction", "power"}}));
    // Depends on the first action still being under way, which the slower network makes likely
    // enough to observe. Any second power action is refused meanwhile, even the opposite one.
    QCOMPARE(act(server, token, QStringLiteral("hetzner-test"), QStringLiteral("stop")).json().value("error").toString(),
             QStringLiteral("Another power action is still being delivered"));
    QTRY_COMPARE_WITH_TIMEOUT(field("hetzner-test", "state").toString(), QStringLiteral("online"), WaitMs);
    QCOMPARE(field("hetzner-test", "lifecycle").toString(), QStringLiteral("running"));

    // A server whose creation failed may be created again. The lifecycle is read straight
    // afterwards and has to show the running phase, which is why this test does not use the fast
    // network.
    QCOMPARE(act(server, token, QStringLiteral("skyblock"), QStringLiteral("create")).status, 200);
    QCOMPARE(field("skyblock", "lifecycle").toString(), QStringLiteral("creating"));
    // Creation ends in "stopped", not running; starting the server is an action of its own.
    // Success also clears the earlier failure text.
    QTRY_COMPARE_WITH_TIMEOUT(field("skyblock", "lifecycle").toString(), QStringLiteral("stopped"), WaitMs);
    QCOMPARE(field("skyblock", "provisioned"), QJsonValue(true));
    QCOMPARE(field("skyblock", "failure"), QJsonValue(QJsonValue::Null));

    // The summary follows the main server down, and its slots leave the count.
    const auto summary = [&] {
        return TestHttp::send("GET", server.apiUrl(QStringLiteral("/staff/game/server")), token).json();
    };
    // Taken after the other two servers have settled, so that stopping thornvale-live is the only
    // change between the two counts.
    const int slotsBefore = summary().value("maxPlayers").toInt();
    QCOMPARE(act(server, token, QStringLiteral("thornvale-live"), QStringLiteral("stop")).status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(field("thornvale-live", "lifecycle").toString(), QStringLiteral("stopped"), WaitMs);
    QCOMPARE(summary().value("state").toString(), QStringLiteral("offline"));
    // The stopped server accounts for 120 slots: a count of 500 before would have to be 380 now.
    QCOMPARE(summary().value("maxPlayers").toInt(), slotsBefore - 120);

    // Stopping and starting the same object keeps its data, so the new process has to load what
    // the old one saved.
    QVERIFY(server.stop());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    token = server.signIn(QStringLiteral("admin"));
    // Read without polling: the server has to be online in the first answer, so its state was
    // restored and not reached by starting it again.
    QCOMPARE(field("hetzner-test", "state").toString(), QStringLiteral("online"));
    QCOMPARE(field("skyblock", "provisioned"), QJsonValue(true));
    QCOMPARE(field("thornvale-live", "lifecycle").toString(), QStringLiteral("stopped"));
}

// No display is needed, as this runs on QCoreApplication. The moc include belongs at the end
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_GameServers)
#include "tst_GameServers.moc"
