/*
 * Checks the behaviour that every API route has in common: refusals and their order, the health
 * answer, the request log, the WebSocket upgrade and HEAD. All tests use one server process,
 * started once. Ordinary requests go through TestHttp, while RawHttp is used where the exact
 * sequence of answers on a connection matters. The log test reads everything the process has
 * written to standard error and expects exactly one successful login in it, so no test that runs
 * before it may sign in.
 */
#include "DevServerProcess.h"
#include "RawHttp.h"
#include "TestHttp.h"

#include <QRegularExpression>
#include <QTest>

// The HTTP surface shared by every API family, against the real server.
class tst_Http : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusals_data();
    void refusals();
    void healthRunsARealQuery();
    void logsOneLineWithoutSecrets();
    void webSocketUpgradeGetsOneAnswer();
    void headAnswerHasNoBody();

private:
    DevServerProcess m_server;
};

void tst_Http::initTestCase()
{
    // No account is signed in here: an extra login line would upset the count in the log test.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void tst_Http::refusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");        // from the origin
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Empty in the other rows, which therefore expect no Allow value.
    QTest::addColumn<QByteArray>("allow");    // expected Allow header on 405

    QTest::newRow("unknown API path") << QByteArray("GET") << "/api/v1/nothing" << QByteArray() << 404 << QByteArray();
    QTest::newRow("root") << QByteArray("GET") << "/" << QByteArray() << 404 << QByteArray();
    QTest::newRow("API without version") << QByteArray("GET") << "/api/health" << QByteArray() << 404 << QByteArray();
    // Without the upgrade headers the socket path looks like any unknown path.
    QTest::newRow("socket path without an upgrade") << QByteArray("GET") << "/ws" << QByteArray() << 404 << QByteArray();
    // The path exists but not for this method, so the answer is 405 and names the method that
    // would work.
    QTest::newRow("GET on a POST route") << QByteArray("GET") << "/api/v1/auth/login" << QByteArray() << 405
                                         << QByteArray("POST");
    QTest::newRow("DELETE on a GET route") << QByteArray("DELETE") << "/api/v1/health" << QByteArray() << 405
                                           << QByteArray("GET");
    // The object is cut off after its first member, so parsing itself fails.
    QTest::newRow("malformed JSON") << QByteArray("POST") << "/api/v1/auth/login" << QByteArray("{\"login\": \"admin\",")
                                    << 400 << QByteArray();
    // Valid JSON, but a body has to be an object; the string in the next row is refused for the
    // same reason.
    QTest::newRow("JSON array") << QByteArray("POST") << "/api/v1/auth/login" << QByteArray("[\"admin\"]") << 400
                                << QByteArray();
    QTest::newRow("JSON string") << QByteArray("POST") << "/api/v1/auth/login" << QByteArray("\"admin\"") << 400
                                 << QByteArray();
    // Access comes before the body: a stranger learns nothing about what it sent.
    QTest::newRow("malformed JSON, no token") << QByteArray("POST") << "/api/v1/auth/logout" << QByteArray("{")
                                              << 401 << QByteArray();
    // Routing comes first: a bad body on an unknown path is still "not found".
    QTest::newRow("malformed JSON, unknown path") << QByteArray("POST") << "/api/v1/nothing" << QByteArray("{")
                                                  << 404 << QByteArray();
}

void tst_Http::refusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, allow);

    // Built from the origin rather than with apiUrl(), so that rows can name paths outside the
    // versioned API. The body goes out as raw bytes, which allows malformed JSON.
    const TestHttpReply reply = TestHttp::send(method, QUrl(m_server.origin() + path), QString(), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
    // Every refusal explains itself in JSON, also where no route was found.
    QVERIFY2(!reply.json().value("error").toString().isEmpty(), reply.body.constData());
    if (status == 404)
        QCOMPARE(reply.json().value("error").toString(), QStringLiteral("Not found"));
    // Compared in every row, so an Allow value on a 400, 401 or 404 fails too.
    QCOMPARE(reply.header("Allow"), allow);
}

void tst_Http::healthRunsARealQuery()
{
    // One second of slack, so that rounding in the reported time cannot place it before the
    // request.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const TestHttpReply reply = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/health")));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
    const QJsonObject health = reply.json();
    QCOMPARE(health.value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(health.value("database").toString(), QStringLiteral("connected"));
    const QDateTime time = QDateTime::fromString(health.value("time").toString(), Qt::ISODateWithMs);
    QVERIFY(time.isValid());
    // Text without a zone suffix would be parsed as local time; this proves that the server marks
    // its time as UTC.
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QVERIFY(time >= before);
}

void tst_Http::logsOneLineWithoutSecrets()
{
    const QString password = DevServerProcess::demoPassword();
    QUrl url = m_server.apiUrl(QStringLiteral("/auth/login"));
    // Recognisable markers are placed in the query and in the body, to be searched for in the log
    // afterwards.
    url.setQuery(QStringLiteral("trace=query-secret"));
    const TestHttpReply reply = TestHttp::send("POST", url, QString(),
                                               QJsonObject{{"login", "admin"}, {"password", password},
                                                           {"device", "device-secret"}, {"audience", "keldrown"}});
    QCOMPARE(reply.status, 200);
    const QString token = reply.json().value("token").toString();
    // Needed for the search below as well: an empty string is contained in every text.
    QVERIFY(!token.isEmpty());
    // Sends the token in a request of its own, and its log line marks the point up to which the
    // log must have arrived.
    QCOMPARE(TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/auth/me")), token).status, 200);

    // With MultilineOption the anchors match at each line, and the path is followed directly by
    // the status, so a logged query string would prevent the match.
    static const QRegularExpression loginLine(QStringLiteral("^POST /api/v1/auth/login 200 \\d+ms$"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression meLine(QStringLiteral("^GET /api/v1/auth/me 200 \\d+ms$"),
                                           QRegularExpression::MultilineOption);
    // Standard error arrives with a delay. The login was answered before this request was sent, so
    // once this line is there the login line is expected too.
    QTRY_VERIFY_WITH_TIMEOUT(meLine.match(m_server.standardError()).hasMatch(), 10000);
    // One copy for all the checks below, so they judge the same text.
    const QString log = m_server.standardError();
    QCOMPARE(log.count(loginLine), 1);
    // The header name and the token scheme are searched for too, which would reveal logged headers
    // even if the token itself were cut. Case is ignored.
    for (const QString &secret : {password, token, QStringLiteral("query-secret"), QStringLiteral("device-secret"),
                                  QStringLiteral("Bearer"), QStringLiteral("Authorization")})
        QVERIFY2(!log.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
}

// The upgrade leaves HTTP with one answer, the handshake's, and no HTTP answer behind it;
// an upgrade anywhere else is refused and the connection closed.
void tst_Http::webSocketUpgradeGetsOneAnswer()
{
    // The accept value in the answer depends on the key alone, so a fixed key gives a fixed value
    // to compare with.
    const QByteArrayList upgrade{"Connection: Upgrade", "Upgrade: websocket", "Sec-WebSocket-Version: 13",
                                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=="};
    RawHttp socket(m_server.origin());
    QVERIFY(socket.isConnected());
    socket.request("GET", "/ws", upgrade);
    const QByteArray answer = socket.nextHeadAnswer();
    QCOMPARE(RawHttp::status(answer), 101);
    QCOMPARE(RawHttp::field(answer, "Sec-WebSocket-Accept"), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    // Nothing may follow the handshake: an empty read is the expected result here.
    QCOMPARE(socket.nextAnswer(500), QByteArray());

    // Each case opens its own connection, since the one before it has left HTTP or been closed.
    RawHttp elsewhere(m_server.origin());
    elsewhere.request("GET", "/api/v1/health", upgrade);
    // The upgrade headers do not spoil the request itself: it is answered as a normal GET, and
    // then the connection ends.
    QCOMPARE(RawHttp::status(elsewhere.nextAnswer()), 200);
    QVERIFY(elsewhere.waitForClose());

    // The upgrade request passes the same screening as any other: another site's name, or
    // a head beyond the cap, never reaches the socket.
    RawHttp rebound(m_server.origin());
    // Written out by hand because the Host line must name a foreign site.
    rebound.send("GET /ws HTTP/1.1\r\nHost: attacker.example\r\n" + upgrade.join("\r\n") + "\r\n\r\n");
    QCOMPARE(RawHttp::status(rebound.nextAnswer()), 421);
    QVERIFY(rebound.waitForClose());
    RawHttp oversized(m_server.origin());
    // 20 * 1024 gives 20480 bytes of padding in a single header, enough to exceed the cap on the
    // request head.
    oversized.request("GET", "/ws", upgrade + QByteArrayList{"X-Padding: " + QByteArray(20 * 1024, 'a')});
    QCOMPARE(RawHttp::status(oversized.nextAnswer()), 431);
}

// HEAD answers as GET would, with the length but without the bytes: body bytes would be
// read as the start of the next answer.
void tst_Http::headAnswerHasNoBody()
{
    RawHttp client(m_server.origin());
    QVERIFY(client.isConnected());
    // Both requests go out on one connection before any answer is read. Answers come in the order
    // of the requests, so HEAD must be read first.
    client.request("HEAD", "/api/v1/health");
    client.request("GET", "/api/v1/health");
    const QByteArray head = client.nextHeadAnswer();
    const QByteArray get = client.nextAnswer();

    QCOMPARE(RawHttp::status(head), 200);
    QCOMPARE(RawHttp::body(head), QByteArray());
    QCOMPARE(RawHttp::field(head, "Content-Type"), QByteArray("application/json"));
    QCOMPARE(RawHttp::status(get), 200);
    // Finding the expected text in the second body shows that its answer was read from the right
    // position.
    QVERIFY2(RawHttp::body(get).contains("\"connected\""), get.constData());
    // Times differ, lengths do not.
    QCOMPARE(RawHttp::field(head, "Content-Length"), RawHttp::field(get, "Content-Length"));
}

QTEST_GUILESS_MAIN(tst_Http)
#include "tst_Http.moc"
