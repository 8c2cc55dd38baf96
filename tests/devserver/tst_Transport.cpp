#include "DevServerProcess.h"
#include "RawHttp.h"
#include "TestHttp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <vector>

// The HTTP transport against the real server: size caps judged before the work, framing
// refusals, keep-alive and closing, the idle time-out and the connection cap.
class tst_Transport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusedBeforeTheWork_data();
    void refusedBeforeTheWork();
    void headWithoutEndIsCutOffAtTheCap();
    void bodyAtTheCapIsTaken();
    void connectionKeptOrClosedAsAsked();
    void idleConnectionIsClosed();
    void healthAnswersWithEveryConnectionTaken();

private:
    DevServerProcess m_server;
};

namespace {

constexpr qint64 BodyCap = 2 * 1024 * 1024;
constexpr int HeadCap = 16 * 1024;

const QByteArray Login = "/api/v1/auth/login";
const QByteArray Json = "Content-Type: application/json";

QByteArray healthRequest(const RawHttp &client, const QByteArray &fields = QByteArray())
{
    return "GET /api/v1/health HTTP/1.1\r\nHost: " + client.host() + "\r\n" + fields + "\r\n";
}

} // namespace

void tst_Transport::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void tst_Transport::refusedBeforeTheWork_data()
{
    QTest::addColumn<QByteArray>("head");   // "%host%" stands for the server's own host and port
    QTest::addColumn<int>("status");

    const QByteArray login = "POST " + Login + " HTTP/1.1\r\nHost: %host%\r\n";
    // No body follows: an answer proves it was not waited for.
    QTest::newRow("body one byte over the cap")
        << login + Json + "\r\nContent-Length: " + QByteArray::number(BodyCap + 1) + "\r\n\r\n" << 413;
    QTest::newRow("body of 1.5 GB") << login + Json + "\r\nContent-Length: 1500000000\r\n\r\n" << 413;
    QTest::newRow("header over the cap")
        << login + "X-Filler: " + QByteArray(HeadCap, 'x') + "\r\n\r\n" << 431;
    QTest::newRow("malformed length") << login + Json + "\r\nContent-Length: 12abc\r\n\r\n" << 400;
    QTest::newRow("negative length") << login + Json + "\r\nContent-Length: -1\r\n\r\n" << 400;
    QTest::newRow("length list") << login + Json + "\r\nContent-Length: 2, 2\r\n\r\n" << 400;
    QTest::newRow("duplicate length") << login + Json + "\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n" << 400;
    QTest::newRow("chunked body") << login + Json + "\r\nTransfer-Encoding: chunked\r\n\r\n" << 411;
    QTest::newRow("folded header") << login + "X-A: 1\r\n  2\r\n\r\n" << 400;
    QTest::newRow("other host name") << QByteArray("GET /api/v1/health HTTP/1.1\r\nHost: rebound.example:%port%\r\n\r\n")
                                     << 421;
    QTest::newRow("other port") << QByteArray("GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n") << 421;
    QTest::newRow("no host") << QByteArray("GET /api/v1/health HTTP/1.1\r\n\r\n") << 400;
    QTest::newRow("form post") << login + "Content-Type: text/plain\r\nContent-Length: 2\r\n\r\n" << 415;
    QTest::newRow("body without type") << login + "Content-Length: 2\r\n\r\n" << 415;
    QTest::newRow("HTTP/2.0") << QByteArray("GET /api/v1/health HTTP/2.0\r\nHost: %host%\r\n\r\n") << 505;
    QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400;
}

// Each refusal comes with an error, closes the connection, and needs no body to arrive.
void tst_Transport::refusedBeforeTheWork()
{
    QFETCH(QByteArray, head);
    QFETCH(int, status);

    RawHttp client(m_server.origin());
    QVERIFY(client.isConnected());
    client.send(head.replace("%host%", client.host()).replace("%port%", client.host().split(':').last()));
    const QByteArray answer = client.nextAnswer();
    QCOMPARE(RawHttp::status(answer), status);
    QCOMPARE(RawHttp::field(answer, "Connection"), QByteArray("close"));
    const QJsonObject error = QJsonDocument::fromJson(RawHttp::body(answer)).object();
    QVERIFY2(!error.value("error").toString().isEmpty(), answer.constData());
    QVERIFY(client.waitForClose());
}

// Header bytes that never end are not buffered past the cap.
void tst_Transport::headWithoutEndIsCutOffAtTheCap()
{
    RawHttp client(m_server.origin());
    client.send("GET /api/v1/health HTTP/1.1\r\nHost: " + client.host() + "\r\nX-Filler: ");
    for (int i = 0; i < 8 && client.isConnected(); ++i)
        client.send(QByteArray(HeadCap / 4, 'x'));
    QCOMPARE(RawHttp::status(client.nextAnswer()), 431);
    QVERIFY(client.waitForClose());
}

// Exactly the cap is read and parsed: JSON may be padded with blanks.
void tst_Transport::bodyAtTheCapIsTaken()
{
    RawHttp client(m_server.origin());
    client.request("POST", Login, {Json}, QByteArray(BodyCap - 2, ' ') + "{}");
    const QByteArray answer = client.nextAnswer();
    QCOMPARE(RawHttp::status(answer), 400);
    QVERIFY2(RawHttp::body(answer).contains("Missing field"), answer.constData());
    // The request was taken whole, so the connection stays usable.
    client.send(healthRequest(client));
    QCOMPARE(RawHttp::status(client.nextAnswer()), 200);
}

void tst_Transport::connectionKeptOrClosedAsAsked()
{
    // Pipelined requests on one connection are answered in order; the last asks to close.
    RawHttp kept(m_server.origin());
    kept.send(healthRequest(kept) + "POST /api/v1/auth/logout HTTP/1.1\r\nHost: " + kept.host() + "\r\n\r\n"
              + healthRequest(kept, "Connection: close\r\n"));
    const QByteArray first = kept.nextAnswer();
    const QByteArray second = kept.nextAnswer();
    const QByteArray third = kept.nextAnswer();
    QCOMPARE(RawHttp::status(first), 200);
    QCOMPARE(RawHttp::field(first, "Connection"), QByteArray());
    QCOMPARE(RawHttp::status(second), 401);
    QCOMPARE(RawHttp::status(third), 200);
    QCOMPARE(RawHttp::field(third, "Connection"), QByteArray("close"));
    QVERIFY(kept.waitForClose());

    // HTTP/1.0 gets its one answer, then the connection ends.
    RawHttp old(m_server.origin());
    old.request("GET", "/api/v1/health", {}, {}, "HTTP/1.0");
    const QByteArray answer = old.nextAnswer();
    QCOMPARE(RawHttp::status(answer), 200);
    QCOMPARE(RawHttp::field(answer, "Connection"), QByteArray("close"));
    QVERIFY(old.waitForClose());
}

void tst_Transport::idleConnectionIsClosed()
{
    DevServerProcess server;
    server.setExtraArguments({QStringLiteral("--idle-timeout-ms"), QStringLiteral("300")});
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    RawHttp silent(server.origin());
    RawHttp answered(server.origin());
    answered.send(healthRequest(answered));
    QCOMPARE(RawHttp::status(answered.nextAnswer()), 200);
    RawHttp partial(server.origin());
    partial.send("GET /api/v1/health HTTP/1.1\r\n");

    QVERIFY(silent.waitForClose());
    QVERIFY(answered.waitForClose());
    // A request begun and not finished is told so.
    QCOMPARE(RawHttp::status(partial.nextAnswer()), 408);
    QVERIFY(partial.waitForClose());
}

void tst_Transport::healthAnswersWithEveryConnectionTaken()
{
    constexpr int Cap = 8;
    DevServerProcess server;
    server.setExtraArguments({QStringLiteral("--max-connections"), QString::number(Cap)});
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    // Twice the cap of idle connections, some with half a request.
    std::vector<std::unique_ptr<RawHttp>> idle;
    for (int i = 0; i < 2 * Cap; ++i) {
        idle.push_back(std::make_unique<RawHttp>(server.origin()));
        QVERIFY(idle.back()->isConnected());
        if (i % 2)
            idle.back()->send("GET /api/v1/health HTTP/1.1\r\n");
    }
    for (int round = 0; round < 3; ++round) {
        const TestHttpReply health = TestHttp::send("GET", server.apiUrl(QStringLiteral("/health")));
        QCOMPARE(health.status, 200);
    }
    // The ones that waited longest made room; the server holds no more than its cap.
    int closed = 0;
    for (const auto &connection : idle)
        closed += connection->waitForClose(connection == idle.front() ? RawHttp::WaitMs : 0) ? 1 : 0;
    QVERIFY2(closed >= Cap, qPrintable(QString::number(closed)));
}

QTEST_GUILESS_MAIN(tst_Transport)
#include "tst_Transport.moc"
