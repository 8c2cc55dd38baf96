#include "ApiClient.h"
#include "Clock.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "ReplyBuilder.h"
#include "ScriptedTransport.h"
#include "Transport.h"

#include <QBuffer>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

Q_DECLARE_METATYPE(FailureRule)
Q_DECLARE_METATYPE(Failure::Kind)

namespace {

// Sends one request through a real transport and waits for its completion.
struct RealRun
{
    explicit RealRun(const QString &origin) : api(ApiOrigin::parse(origin), transport, clock) {}

    std::optional<ApiResult> send(const ApiRequest &request, int waitMs = 5000)
    {
        std::optional<ApiResult> result;
        api.send(request, &context, [&result](const ApiResult &r) { result = r; });
        (void)QTest::qWaitFor([&result] { return result.has_value(); }, waitMs);
        return result;
    }

    RealClock clock;
    NetworkTransport transport;
    ApiClient api;
    QObject context;
};

ApiRequest get(const QString &path, const QString &token = QString())
{
    ApiRequest request;
    request.path = path;
    request.token = token;
    request.timeoutMs = 5000;
    request.rule = FailureRule::session();
    return request;
}

} // namespace

class ApiClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formsHeadersAndBody()
    {
        LoopbackHttpServer server;
        RealRun run(server.origin());

        QVERIFY(run.send(get(QStringLiteral("/auth/me"), QStringLiteral("tok-1")))->ok());
        ApiRequest post = get(QStringLiteral("/auth/login"));
        post.body = QJsonObject{{QStringLiteral("login"), QStringLiteral("ada")}};
        QVERIFY(run.send(post)->ok());
        ApiRequest remove = get(QStringLiteral("/auth/sessions/others"), QStringLiteral("tok-2"));
        remove.method = "DELETE";
        QVERIFY(run.send(remove)->ok());

        QCOMPARE(server.received().size(), 3);
        const RecordedRequest &withToken = server.received()[0];
        QCOMPARE(withToken.method, QByteArray("GET"));
        QCOMPARE(withToken.target, QByteArray("/api/v1/auth/me"));
        QCOMPARE(withToken.headers.value("authorization"), QByteArray("Bearer tok-1"));
        QVERIFY(!withToken.headers.contains("content-type"));
        QVERIFY(!withToken.headers.contains("cookie"));

        const RecordedRequest &withBody = server.received()[1];
        QCOMPARE(withBody.method, QByteArray("POST"));
        QVERIFY(!withBody.headers.contains("authorization"));
        QCOMPARE(withBody.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(withBody.body, QByteArray(R"({"login":"ada"})"));

        QCOMPARE(server.received()[2].method, QByteArray("DELETE"));
        QVERIFY(!server.received()[2].headers.contains("content-type"));
    }

    void keepsNoCookies()
    {
        LoopbackHttpServer server;
        server.setResponder([](const RecordedRequest &, QTcpSocket *socket) {
            socket->write(LoopbackHttpServer::response(200, "{}", {{"Set-Cookie", "sid=abc; Path=/"}}));
        });
        RealRun run(server.origin());
        QVERIFY(run.send(get(QStringLiteral("/a")))->ok());
        QVERIFY(run.send(get(QStringLiteral("/b")))->ok());
        QVERIFY(!server.received()[1].headers.contains("cookie"));
    }

    void answerBodies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("noContent");
        QTest::newRow("204") << 204 << QByteArray() << true << true;
        QTest::newRow("200 json") << 200 << QByteArray(R"({"a":1})") << true << false;
        QTest::newRow("200 empty") << 200 << QByteArray() << false << false;
        QTest::newRow("200 not json") << 200 << QByteArray("<html>hi</html>") << false << false;
        QTest::newRow("200 lone value") << 200 << QByteArray(" false ") << true << false;
        QTest::newRow("200 two values") << 200 << QByteArray("1,2") << false << false;
        QTest::newRow("200 closing bracket") << 200 << QByteArray("1],[2") << false << false;
    }
    void answerBodies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LoopbackHttpServer server;
        server.setResponder([status, body](const RecordedRequest &, QTcpSocket *socket) {
            socket->write(LoopbackHttpServer::response(status, body));
        });
        RealRun run(server.origin());
        const auto result = run.send(get(QStringLiteral("/x")));
        QVERIFY(result);
        QTEST(result->ok(), "ok");
        QTEST(result->noContent, "noContent");
        if (!result->ok())
            QCOMPARE(result->failure->kind, Failure::Kind::Malformed);
    }

    void stalledAndDrippingAnswersTimeOut_data()
    {
        QTest::addColumn<bool>("drip");
        QTest::newRow("stalled") << false;
        QTest::newRow("a byte now and then") << true;
    }
    void stalledAndDrippingAnswersTimeOut()
    {
        QFETCH(bool, drip);
        LoopbackHttpServer server;
        server.setResponder([drip](const RecordedRequest &, QTcpSocket *socket) {
            if (drip)
                LoopbackHttpServer::drip(socket, 50, 100);
        });
        RealRun run(server.origin());
        ApiRequest request = get(QStringLiteral("/slow"));
        request.timeoutMs = 400;
        QElapsedTimer elapsed;
        elapsed.start();
        const auto result = run.send(request);
        QVERIFY(result);
        QVERIFY(!result->ok());
        QCOMPARE(result->failure->kind, Failure::Kind::Timeout);
        QVERIFY(elapsed.elapsed() < 3000);
    }

    // A faulty server cannot make the client hold an answer of any size.
    // An upload streams from its device as octet-stream; a download goes to its sink, but a
    // refusal's body is still read for its error and leaves the sink empty.
    void rawTransfersStreamThroughDevices()
    {
        LoopbackHttpServer server;
        server.setResponder([](const RecordedRequest &request, QTcpSocket *socket) {
            const bool refused = request.target.contains("refused");
            socket->write(refused ? LoopbackHttpServer::response(413, R"({"error":"too big"})")
                                  : LoopbackHttpServer::response(200, request.body.isEmpty() ? "file bytes" : ""));
        });
        RealRun run(server.origin());

        QBuffer source;
        const QByteArray bytes(1024 * 1024, 'u');
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        ApiRequest upload = get(QStringLiteral("/files?path=a"));
        upload.upload = &source;
        upload.readsAnswer = false;
        QVERIFY(run.send(upload)->ok());
        const RecordedRequest &received = server.received().last();
        QCOMPARE(received.method, QByteArray("POST"));
        QCOMPARE(received.headers.value("content-type"), QByteArray("application/octet-stream"));
        QVERIFY(received.body == bytes);

        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        ApiRequest download = get(QStringLiteral("/files?path=a&download=1"));
        download.download = &sink;
        QVERIFY(run.send(download)->ok());
        QCOMPARE(sink.data(), QByteArray("file bytes"));

        QBuffer refusedSink;
        refusedSink.open(QIODevice::WriteOnly);
        download.path = QStringLiteral("/refused");
        download.download = &refusedSink;
        download.rule = FailureRule::fixed(QStringLiteral("failed"), FailureRule::Body::ErrorLenient);
        const auto refused = run.send(download);
        QCOMPARE(refused->failure->message, QString("too big"));
        QVERIFY(refusedSink.data().isEmpty());
    }

    void answerIsCapped_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the cap") << ApiClient::MaxJsonAnswerBytes << true;
        QTest::newRow("one byte over") << ApiClient::MaxJsonAnswerBytes + 1 << false;
    }
    void answerIsCapped()
    {
        QFETCH(qint64, size);
        LoopbackHttpServer server;
        server.setResponder([size](const RecordedRequest &, QTcpSocket *socket) {
            QByteArray body = "{\"a\":\"" + QByteArray(size - 8, 'x') + "\"}";
            socket->write(LoopbackHttpServer::response(200, body));
        });
        RealRun run(server.origin());
        const auto result = run.send(get(QStringLiteral("/big")), 20000);
        QVERIFY(result);
        QTEST(result->ok(), "read");
        if (!result->ok())
            QCOMPARE(result->failure->kind, Failure::Kind::Malformed);
    }

    void cancelledRequestCompletesNothing()
    {
        LoopbackHttpServer server;
        server.setResponder([](const RecordedRequest &, QTcpSocket *socket) {
            QTimer::singleShot(100, socket, [socket] { socket->write(LoopbackHttpServer::response(200, "{}")); });
        });
        RealRun run(server.origin());
        bool completed = false;
        RequestHandle handle = run.api.send(get(QStringLiteral("/x")), &run.context, [&](const ApiResult &) { completed = true; });
        QTRY_COMPARE(server.received().size(), 1);
        handle.cancel();
        QVERIFY(!handle.isRunning());
        QTest::qWait(300);
        QVERIFY(!completed);
    }

    void goneContextCompletesNothing()
    {
        LoopbackHttpServer server;
        RealRun run(server.origin());
        bool completed = false;
        auto *context = new QObject;
        RequestHandle handle = run.api.send(get(QStringLiteral("/x")), context, [&](const ApiResult &) { completed = true; });
        delete context;
        QTRY_VERIFY(!handle.isRunning());
        QVERIFY(!completed);
        QCOMPARE(server.received().size(), 1);
    }

    void unreachableServerIsATransportFailure()
    {
        quint16 port;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        RealRun run(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const auto result = run.send(get(QStringLiteral("/x")));
        QVERIFY(result && !result->ok());
        QCOMPARE(result->failure->kind, Failure::Kind::Transport);
        QVERIFY(!result->failure->fullText().isEmpty());
    }

    void redirectIsNotFollowed()
    {
        LoopbackHttpServer elsewhere;
        LoopbackHttpServer server;
        const QByteArray location = elsewhere.origin().toUtf8() + "/api/v1/steal";
        server.setResponder([location](const RecordedRequest &, QTcpSocket *socket) {
            socket->write(LoopbackHttpServer::response(302, QByteArray(), {{"Location", location}}));
        });
        RealRun run(server.origin());
        const auto result = run.send(get(QStringLiteral("/auth/me"), QStringLiteral("secret-token")));
        QVERIFY(result && !result->ok());
        QCOMPARE(result->failure->kind, Failure::Kind::Status);
        QCOMPARE(result->failure->message, QStringLiteral("API error 302"));
        QTest::qWait(200);
        QVERIFY(elsewhere.received().isEmpty());
    }

    void failureRules_data()
    {
        QTest::addColumn<FailureRule>("rule");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Failure::Kind>("kind");
        QTest::addColumn<QString>("fullText");

        const QByteArray withError = R"({"error":"Name already taken"})";
        const auto lenient = FailureRule::prefixed(QStringLiteral("API "), FailureRule::Body::ErrorLenient);
        const auto parsedFirst = FailureRule::prefixed(QStringLiteral("API error "), FailureRule::Body::ErrorParsedFirst);
        QTest::newRow("session 403") << FailureRule::session() << 403 << withError << Failure::Kind::Status
                                     << "Error: Access denied: staff only.";
        QTest::newRow("session 401") << FailureRule::session() << 401 << QByteArray() << Failure::Kind::Status
                                     << "Error: Invalid credentials or expired session.";
        QTest::newRow("session other") << FailureRule::session() << 500 << withError << Failure::Kind::Status
                                       << "Error: API error 500";
        QTest::newRow("prefix ignores error text") << FailureRule::prefixed(QStringLiteral("API HTTP ")) << 404
                                                   << withError << Failure::Kind::Status << "Error: API HTTP 404";
        QTest::newRow("lenient uses error text") << lenient << 409 << withError << Failure::Kind::Status
                                                 << "Error: Name already taken";
        QTest::newRow("lenient non-json body") << lenient << 500 << QByteArray("oops") << Failure::Kind::Status
                                               << "Error: API 500";
        QTest::newRow("lenient error not text") << lenient << 500 << QByteArray(R"({"error":5})")
                                                << Failure::Kind::Status << "Error: API 500";
        QTest::newRow("parsed first uses error text") << parsedFirst << 422 << withError << Failure::Kind::Status
                                                      << "Error: Name already taken";
        QTest::newRow("parsed first without error") << parsedFirst << 500 << QByteArray("{}")
                                                    << Failure::Kind::Status << "Error: API error 500";
        QTest::newRow("parsed first non-json body")
            << parsedFirst << 500 << QByteArray("oops") << Failure::Kind::Malformed
            << "Unreadable answer: The API server sent an answer that is not valid JSON.";
        QTest::newRow("parsed first wants json even with 204")
            << parsedFirst << 204 << QByteArray() << Failure::Kind::Malformed
            << "Unreadable answer: The API server sent an answer that is not valid JSON.";
        const QString huge = QString(8 * 1024 * 1024, QLatin1Char('x'));
        QTest::newRow("huge error text is cut")
            << lenient << 500 << Reply::body({{QStringLiteral("error"), huge}}) << Failure::Kind::Status
            << QStringLiteral("Error: ") + huge.left(FailureRule::MaxServerTextLength - 1) + QChar(0x2026);
        const QString atLimit = QString(FailureRule::MaxServerTextLength, QLatin1Char('y'));
        QTest::newRow("error text at the limit is whole")
            << parsedFirst << 500 << Reply::body({{QStringLiteral("error"), atLimit}}) << Failure::Kind::Status
            << QStringLiteral("Error: ") + atLimit;
        // A cut never leaves half of a character made of two UTF-16 units.
        const QString pairs = QString(FailureRule::MaxServerTextLength - 2, QLatin1Char('z')) + QStringLiteral("😀😀");
        QTest::newRow("cut keeps surrogate pairs whole")
            << lenient << 500 << Reply::body({{QStringLiteral("error"), pairs}}) << Failure::Kind::Status
            << QStringLiteral("Error: ") + pairs.left(FailureRule::MaxServerTextLength - 2) + QChar(0x2026);
        QTest::newRow("fixed text") << FailureRule::fixed(QStringLiteral("Logout failed")) << 503 << withError
                                    << Failure::Kind::Status << "Error: Logout failed";
    }
    void failureRules()
    {
        QFETCH(FailureRule, rule);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ManualClock clock;
        ScriptedTransport transport;
        ApiClient api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock);
        ApiRequest request;
        request.path = QStringLiteral("/x");
        request.rule = rule;
        std::optional<ApiResult> result;
        api.send(request, this, [&](const ApiResult &r) { result = r; });
        transport.pending()->reply(status, body);
        QVERIFY(result);
        QVERIFY(!result->ok());
        QTEST(result->failure->kind, "kind");
        QTEST(result->failure->fullText(), "fullText");
    }

    void unreadAnswerSucceedsOnAny2xx()
    {
        ManualClock clock;
        ScriptedTransport transport;
        ApiClient api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock);
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/auth/logout");
        request.readsAnswer = false;
        std::optional<ApiResult> result;
        api.send(request, this, [&](const ApiResult &r) { result = r; });
        QVERIFY(!transport.pending()->hasHeader("Content-Type"));
        transport.pending()->reply(200, "not json");
        QVERIFY(result && result->ok());
    }

    void deadlineCountsFromTheStart()
    {
        ManualClock clock;
        ScriptedTransport transport;
        ApiClient api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock);
        ApiRequest request;
        request.path = QStringLiteral("/x");
        request.timeoutMs = 10000;
        std::optional<ApiResult> result;
        api.send(request, this, [&](const ApiResult &r) { result = r; });
        ScriptedCall *call = transport.pending();
        clock.advance(9999);
        QVERIFY(!result);
        clock.advance(1);
        QVERIFY(result && !result->ok());
        QCOMPARE(result->failure->kind, Failure::Kind::Timeout);
        QVERIFY(call->aborted);
    }
};

QTEST_GUILESS_MAIN(ApiClientTest)
#include "tst_ApiClient.moc"
