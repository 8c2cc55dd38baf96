/*
 * Signs accounts in and out against a real server and checks with separate HTTP requests whether
 * their tokens still work. A transport that wraps the network one notes the login tokens as they
 * pass, so a test can try a token that the session itself has dropped. Each test builds its own
 * set of clock, transport, API client and session, while the server process is shared.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "DevServerProcess.h"
#include "StaffSession.h"
#include "TestHttp.h"
#include "Transport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// The real transport, keeping the tokens the server handed out so the test can try them.
class TokenRecordingTransport final : public Transport
{
public:
    TransportCall *start(const HttpRequest &request, QObject *parent) override
    {
        TransportCall *call = m_network.start(request, parent);
        if (request.url.path().endsWith(QLatin1String("/auth/login"))) {
            // This handler is connected before the call is returned, so it runs ahead of handlers
            // the caller connects later, and the token is noted before the session acts on the
            // answer. With the call as context, the connection ends with it.
            QObject::connect(call, &TransportCall::finished, call, [this](const HttpAnswer &answer) {
                const QString token = QJsonDocument::fromJson(answer.body).object().value(QLatin1String("token")).toString();
                // A refused login or a body that is not JSON gives an empty token, which is not
                // recorded.
                if (!token.isEmpty())
                    tokens.append(token);
            });
        }
        return call;
    }

    QStringList tokens;

private:
    NetworkTransport m_network;
};

struct Client
{
    explicit Client(const DevServerProcess &server)
        : server(server), api(ApiOrigin::parse(server.origin()), transport, clock), session(api, clock)
    {
    }

    // Returns true once the session is no longer busy, which a refused login reaches as well.
    // Callers have to check isSignedIn or errorText for the outcome.
    bool signIn(const QString &login, const QString &password)
    {
        session.setLogin(login);
        session.setPassword(password);
        session.signIn();
        return QTest::qWaitFor([this] { return !session.isBusy(); }, 20000);
    }

    // Asks with the given token and not the session's current one, so it also works after signing
    // out.
    int accessStatus(const QString &token) const
    {
        return TestHttp::send("GET", server.apiUrl(QStringLiteral("/staff/access")), token).status;
    }

    // Held by reference, so the server process has to outlive the client.
    const DevServerProcess &server;
    // Members are built in this order whatever the constructor lists: the clock and transport must
    // exist before the API client that uses them, and that before the session.
    RealClock clock;
    TokenRecordingTransport transport;
    ApiClient api;
    StaffSession session;
};

} // namespace

class SessionIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void administratorSignsInAndOut()
    {
        Client client(m_server);
        QVERIFY(client.signIn(QStringLiteral("admin"), DevServerProcess::demoPassword()));
        QVERIFY2(client.session.isSignedIn(), qPrintable(client.session.errorText()));
        QCOMPARE(client.session.user()->username(), QStringLiteral("admin"));
        for (const char *permission : {"servers.read", "releases.manage", "servers.manage", "users.read",
                                       "roles.manage", "audit.read"})
            QVERIFY2(client.session.hasPermission(QLatin1String(permission)), permission);
        // The token is kept in a local variable because it is needed after the session has signed
        // out.
        const QString token = client.session.token();
        QCOMPARE(client.accessStatus(token), 200);

        client.session.signOut();
        QVERIFY(QTest::qWaitFor([&] { return !client.session.isBusy(); }, 10000));
        QVERIFY(!client.session.isSignedIn());
        QVERIFY(client.session.errorText().isEmpty());
        // The same token was answered with 200 before, so 401 shows that signing out ended it on
        // the server and not just in the client.
        QCOMPARE(client.accessStatus(token), 401);
    }

    void moderatorLacksTheReleasePermission()
    {
        Client client(m_server);
        // This account signs in with its mail address, which the login field takes as well as a
        // user name.
        QVERIFY(client.signIn(QStringLiteral("moderator@velmora.test"), DevServerProcess::demoPassword()));
        QVERIFY(client.session.isSignedIn());
        QVERIFY(client.session.hasPermission(QStringLiteral("servers.read")));
        QVERIFY(!client.session.hasPermission(QStringLiteral("releases.manage")));
        QVERIFY(!client.session.hasPermission(QStringLiteral("audit.read")));
    }

    void wrongPasswordIsRefused()
    {
        Client client(m_server);
        QVERIFY(client.signIn(QStringLiteral("admin"), QStringLiteral("not-the-password")));
        QCOMPARE(client.session.errorText(), QStringLiteral("Invalid credentials or expired session."));
        // No token may have been handed out, not merely none kept by the session.
        QVERIFY(client.transport.tokens.isEmpty());
    }

    void nonStaffAccountIsDeniedAndItsTokenRevoked()
    {
        Client client(m_server);
        QVERIFY(client.signIn(QStringLiteral("player"), DevServerProcess::demoPassword()));
        QCOMPARE(client.session.errorText(), QStringLiteral("Access denied: staff only."));
        QVERIFY(!client.session.isSignedIn());
        // The password is right, so the server does issue one token; the client then turns the
        // account away for not being staff.
        QCOMPARE(client.transport.tokens.size(), 1);
        const QString token = client.transport.tokens.first();
        // The staff route could refuse this account whatever the state of its token, so the test
        // asks a route outside it. There 401 shows that the token itself is no longer valid.
        QCOMPARE(TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/auth/me")), token).status, 401);
    }

private:
    DevServerProcess m_server;
};

QTEST_GUILESS_MAIN(SessionIntegrationTest)
#include "tst_SessionIntegration.moc"
