#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QRegularExpression>
#include <QTcpSocket>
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
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void tst_Http::refusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");        // from the origin
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("allow");    // expected Allow header on 405

    QTest::newRow("unknown API path") << QByteArray("GET") << "/api/v1/nothing" << QByteArray() << 404 << QByteArray();
    QTest::newRow("root") << QByteArray("GET") << "/" << QByteArray() << 404 << QByteArray();
    QTest::newRow("API without version") << QByteArray("GET") << "/api/health" << QByteArray() << 404 << QByteArray();
    QTest::newRow("socket path, not served yet") << QByteArray("GET") << "/ws" << QByteArray() << 404 << QByteArray();
    QTest::newRow("GET on a POST route") << QByteArray("GET") << "/api/v1/auth/login" << QByteArray() << 405
                                         << QByteArray("POST");
    QTest::newRow("DELETE on a GET route") << QByteArray("DELETE") << "/api/v1/health" << QByteArray() << 405
                                           << QByteArray("GET");
    QTest::newRow("malformed JSON") << QByteArray("POST") << "/api/v1/auth/login" << QByteArray("{\"login\": \"admin\",")
                                    << 400 << QByteArray();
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

    const TestHttpReply reply = TestHttp::send(method, QUrl(m_server.origin() + path), QString(), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
    QVERIFY2(!reply.json().value("error").toString().isEmpty(), reply.body.constData());
    if (status == 404)
        QCOMPARE(reply.json().value("error").toString(), QStringLiteral("Not found"));
    QCOMPARE(reply.header("Allow"), allow);
}

void tst_Http::healthRunsARealQuery()
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const TestHttpReply reply = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/health")));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
    const QJsonObject health = reply.json();
    QCOMPARE(health.value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(health.value("database").toString(), QStringLiteral("connected"));
    const QDateTime time = QDateTime::fromString(health.value("time").toString(), Qt::ISODateWithMs);
    QVERIFY(time.isValid());
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QVERIFY(time >= before);
}

void tst_Http::logsOneLineWithoutSecrets()
{
    const QString password = DevServerProcess::demoPassword();
    QUrl url = m_server.apiUrl(QStringLiteral("/auth/login"));
    url.setQuery(QStringLiteral("trace=query-secret"));
    const TestHttpReply reply = TestHttp::send("POST", url, QString(),
                                               QJsonObject{{"login", "admin"}, {"password", password},
                                                           {"device", "device-secret"}, {"audience", "keldrown"}});
    QCOMPARE(reply.status, 200);
    const QString token = reply.json().value("token").toString();
    QVERIFY(!token.isEmpty());
    QCOMPARE(TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/auth/me")), token).status, 200);

    static const QRegularExpression loginLine(QStringLiteral("^POST /api/v1/auth/login 200 \\d+ms$"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression meLine(QStringLiteral("^GET /api/v1/auth/me 200 \\d+ms$"),
                                           QRegularExpression::MultilineOption);
    QTRY_VERIFY_WITH_TIMEOUT(meLine.match(m_server.standardError()).hasMatch(), 10000);
    const QString log = m_server.standardError();
    QCOMPARE(log.count(loginLine), 1);
    for (const QString &secret : {password, token, QStringLiteral("query-secret"), QStringLiteral("device-secret"),
                                  QStringLiteral("Bearer"), QStringLiteral("Authorization")})
        QVERIFY2(!log.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
}

// Upgrades are refused until /ws is served, with one answer, not a second one behind it.
void tst_Http::webSocketUpgradeGetsOneAnswer()
{
    QTcpSocket socket;
    socket.connectToHost(QUrl(m_server.origin()).host(), quint16(QUrl(m_server.origin()).port()));
    QVERIFY(socket.waitForConnected(TestHttp::TimeoutMs));
    socket.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                 "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, TestHttp::TimeoutMs);
    received += socket.readAll();

    QVERIFY2(received.startsWith("HTTP/1.1 404"), received.constData());
    QCOMPARE(received.count("HTTP/1.1 "), 1);
}

// HEAD gets the headers only: body bytes would be read as the start of the next answer.
void tst_Http::headAnswerHasNoBody()
{
    QTcpSocket socket;
    socket.connectToHost(QUrl(m_server.origin()).host(), quint16(QUrl(m_server.origin()).port()));
    QVERIFY(socket.waitForConnected(TestHttp::TimeoutMs));
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });

    socket.write("HEAD /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(received.contains("\r\n\r\n"), TestHttp::TimeoutMs);
    socket.write("GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(received.contains("\"connected\""), TestHttp::TimeoutMs);

    const qsizetype headEnd = received.indexOf("\r\n\r\n") + 4;
    QVERIFY2(received.startsWith("HTTP/1.1 405"), received.constData());
    QVERIFY2(received.mid(headEnd).startsWith("HTTP/1.1 200"), received.constData());
}

QTEST_GUILESS_MAIN(tst_Http)
#include "tst_Http.moc"
