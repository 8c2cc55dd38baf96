/*
 * Takes a staff session through sign-in, keep-alive and sign-out, with each server answer scripted
 * and time moved by hand. Sign-in is a chain of four requests, login, staff access, profile and
 * permissions, where each is sent only after the one before succeeded. Once a token has been
 * granted, a failure later in the chain must revoke it before the error shows. After sign-in a
 * periodic staff access request decides whether the session lives on. The tests hold on to
 * individual calls so that they can answer them late or out of order.
 */
#include "ManualClock.h"
#include "ScriptedTransport.h"
#include "StaffSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QJsonObject Me{{QStringLiteral("username"), QStringLiteral("ada")},
                     {QStringLiteral("roles"), QJsonArray{QStringLiteral("admin")}},
                     {QStringLiteral("email"), QStringLiteral("ada@velmora.test")}};
const QJsonObject Granted{{QStringLiteral("permissions"),
                           QJsonArray{QStringLiteral("servers.read"), QStringLiteral("releases.manage")}}};

// A session with both fields filled in, ready for signIn(). The members are declared in order of
// dependence: api uses transport and clock, and session uses api and clock, so they are also torn
// down in the reverse order.
struct Fixture
{
    Fixture() : api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock), session(api, clock)
    {
        session.setLogin(QStringLiteral("ada"));
        session.setPassword(QStringLiteral("hunter2"));
    }

    // Finds the newest request on a path, which matters for /staff/access, as both sign-in and
    // keep-alive ask for it. If there is none, the warning names the path and the result is null.
    ScriptedCall *pending(const QString &path)
    {
        ScriptedCall *call = transport.newest(path);
        if (!call)
            qWarning() << "no pending request to" << path;
        return call;
    }

    // Answers the four sign-in steps successfully.
    void signIn(const QString &token = QStringLiteral("tok-1"))
    {
        // The replies have to follow this order, since the request for a step does not exist until
        // the previous step is answered. The clock does not move, so the keep-alive period counts
        // from the moment this starts.
        session.signIn();
        pending(QStringLiteral("/auth/login"))->replyJson(200, {{QStringLiteral("token"), token}});
        pending(QStringLiteral("/staff/access"))->replyJson(200, {});
        pending(QStringLiteral("/auth/me"))->replyJson(200, Me);
        pending(QStringLiteral("/auth/permissions"))->replyJson(200, Granted);
    }

    ManualClock clock;
    ScriptedTransport transport;
    ApiClient api;
    StaffSession session;
};

// The ways a step can fail: three by status, one without a connection and one by letting the clock
// run out.
enum class Answer { Status401, Status403, Status500, Unreachable, Timeout };

} // namespace

// Lets the enum be a test data column. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Answer)

class StaffSessionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signsInWithTheFourSteps()
    {
        Fixture f;
        // Must be watching before the sign-in starts, as the count below covers the whole chain.
        QSignalSpy signedIn(&f.session, &StaffSession::signedInChanged);
        f.session.signIn();
        QVERIFY(f.session.isBusy());
        ScriptedCall *login = f.pending(QStringLiteral("/auth/login"));
        QCOMPARE(login->request.method, QByteArray("POST"));
        // There is no token yet, so the login is the one step without this header.
        QVERIFY(!login->hasHeader("Authorization"));
        QCOMPARE(QJsonDocument::fromJson(login->request.body).object(),
                 (QJsonObject{{QStringLiteral("login"), QStringLiteral("ada")},
                              {QStringLiteral("password"), QStringLiteral("hunter2")},
                              {QStringLiteral("device"), QStringLiteral("KELDROWN desktop")},
                              {QStringLiteral("audience"), QStringLiteral("keldrown")}}));
        login->replyJson(200, {{QStringLiteral("token"), QStringLiteral("tok-1")}});

        for (const QString &path : {QStringLiteral("/staff/access"), QStringLiteral("/auth/me")}) {
            QCOMPARE(f.transport.pendingCount(), 1); // one step after another
            ScriptedCall *step = f.pending(path);
            QCOMPARE(step->header("Authorization"), QByteArray("Bearer tok-1"));
            // An empty object is enough for the staff access step; only the profile step needs
            // content.
            step->replyJson(200, path.endsWith(QLatin1String("me")) ? Me : QJsonObject());
        }
        // Three of four steps are done, yet the session does not count as signed in until the
        // permissions have arrived.
        QVERIFY(!f.session.isSignedIn());
        f.pending(QStringLiteral("/auth/permissions"))->replyJson(200, Granted);

        QVERIFY(f.session.isSignedIn());
        QCOMPARE(signedIn.count(), 1);
        QCOMPARE(f.session.token(), QStringLiteral("tok-1"));
        QCOMPARE(f.session.user()->username(), QStringLiteral("ada"));
        QCOMPARE(f.session.user()->roles(), QStringList{QStringLiteral("admin")});
        QCOMPARE(f.session.user()->profile.value(QLatin1String("email")).toString(), QStringLiteral("ada@velmora.test"));
        QVERIFY(f.session.hasPermission(QStringLiteral("releases.manage")));
        // Permissions match as whole names: "releases" is not granted by "releases.manage".
        QVERIFY(!f.session.hasPermission(QStringLiteral("releases")));
        // The password is dropped once it has served, while the login stays for the next attempt.
        QVERIFY(f.session.password().isEmpty());
        QCOMPARE(f.session.login(), QStringLiteral("ada"));
        QVERIFY(!f.session.isBusy());
        QVERIFY(f.session.errorText().isEmpty());
    }

    void emptyFieldSendsNothing_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("no login") << QString() << QStringLiteral("pw");
        QTest::newRow("no password") << QStringLiteral("ada") << QString();
    }
    void emptyFieldSendsNothing()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        Fixture f;
        // Replaces the values the fixture filled in, so that exactly one of the two fields is
        // empty.
        f.session.setLogin(login);
        f.session.setPassword(password);
        f.session.signIn();
        QVERIFY(f.transport.requests().isEmpty());
        QVERIFY(!f.session.isBusy());
    }

    // failingStep is the index of the step that fails, counted from 0. The revoked column is true
    // from step 1 on, because step 0 is what grants the token: before that there is nothing to
    // revoke.
    void failedStep_data()
    {
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("revoked");
        QTest::newRow("wrong password") << 0 << Answer::Status401 << "Invalid credentials or expired session." << false;
        QTest::newRow("not staff") << 1 << Answer::Status403 << "Access denied: staff only." << true;
        QTest::newRow("profile fails") << 2 << Answer::Status500 << "API error 500" << true;
        QTest::newRow("permissions unreachable")
            << 3 << Answer::Unreachable << "The API server could not be reached (Connection refused)." << true;
        QTest::newRow("login times out") << 0 << Answer::Timeout << "The API server did not answer in time." << false;
        QTest::newRow("access times out") << 1 << Answer::Timeout << "The API server did not answer in time." << true;
    }
    void failedStep()
    {
        QFETCH(int, failingStep);
        QFETCH(Answer, answer);
        Fixture f;
        f.session.signIn();
        const QStringList paths{QStringLiteral("/auth/login"), QStringLiteral("/staff/access"),
                                QStringLiteral("/auth/me"), QStringLiteral("/auth/permissions")};
        const QList<QJsonObject> answers{{{QStringLiteral("token"), QStringLiteral("tok-1")}}, {}, Me, Granted};
        // Brings the chain up to the failing step. With failingStep 2, the login and staff access
        // succeed and the profile request is left pending.
        for (int step = 0; step < failingStep; ++step)
            f.pending(paths[step])->replyJson(200, answers[step]);

        ScriptedCall *failing = f.pending(paths[failingStep]);
        switch (answer) {
        case Answer::Status401: failing->reply(401); break;
        // The body's own text differs from the expected "Access denied: staff only.", so the
        // message shown is not copied from the server.
        case Answer::Status403: failing->reply(403, R"({"error":"Staff only"})"); break;
        case Answer::Status500: failing->reply(500); break;
        case Answer::Unreachable: failing->unreachable(); break;
        // The clock has stood still since the failing request was sent, so this is its full time
        // limit.
        case Answer::Timeout: f.clock.advance(StaffSession::RequestTimeoutMs); break;
        }

        QFETCH(bool, revoked);
        if (revoked) {
            // The token is still needed here: the logout request carries it, and only afterwards
            // may the session forget it.
            ScriptedCall *logout = f.pending(QStringLiteral("/auth/logout"));
            QVERIFY(logout);
            QCOMPARE(logout->header("Authorization"), QByteArray("Bearer tok-1"));
            QVERIFY(f.session.errorText().isEmpty()); // the message waits for the revocation
            QVERIFY(f.session.isBusy());
            logout->reply(500); // its outcome is ignored
        }
        // Also proves that a failure at the login step sends no logout at all.
        QCOMPARE(f.transport.requestCount(QStringLiteral("/auth/logout")), revoked ? 1 : 0);
        QTEST(f.session.errorText(), "message");
        QVERIFY(!f.session.isSignedIn());
        QVERIFY(f.session.token().isEmpty());
        QVERIFY(f.session.password().isEmpty());
        QCOMPARE(f.session.login(), QStringLiteral("ada"));
        QVERIFY(!f.session.isBusy());
        // Neither a request time-out nor a keep-alive timer may outlive the failed attempt.
        QCOMPARE(f.clock.activeTimerCount(), 0);
    }

    // Login answers with a success status whose token is missing, of the wrong type or not fit for
    // a header. The token is sent on as part of the Authorization header, where a line break would
    // start a new header, so it has to be checked before the next request is built.
    void hostileLoginAnswerFailsBeforeTheTokenIsUsed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The raw literal keeps the backslashes, so the JSON parser is what turns them into a real
        // CR and LF.
        QTest::newRow("CR LF injects a header") << 200 << QByteArray(R"({"token":"tok\r\nX-Admin: 1"})");
        QTest::newRow("LF alone") << 200 << QByteArray(R"({"token":"tok\nX"})");
        QTest::newRow("NUL") << 200 << QByteArray(R"({"token":"tok\u0000x"})");
        QTest::newRow("space") << 200 << QByteArray(R"({"token":"tok 1"})");
        QTest::newRow("not ASCII") << 200 << QByteArray(R"({"token":"tök"})");
        // Digits alone would fit in a header; the value is refused because it is not a JSON
        // string.
        QTest::newRow("number") << 200 << QByteArray(R"({"token":12345})");
        QTest::newRow("array") << 200 << QByteArray(R"({"token":["tok"]})");
        QTest::newRow("empty") << 200 << QByteArray(R"({"token":""})");
        QTest::newRow("absent") << 200 << QByteArray(R"({"user":"ada"})");
        QTest::newRow("answer is an array") << 200 << QByteArray(R"(["tok"])");
        // A success status without a body is a failure here, although keep-alive accepts the same
        // answer.
        QTest::newRow("no content") << 204 << QByteArray();
    }
    void hostileLoginAnswerFailsBeforeTheTokenIsUsed()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.session.signIn();
        f.pending(QStringLiteral("/auth/login"))->reply(status, body);
        QCOMPARE(f.transport.requests().size(), 1); // no further step, and nothing to revoke
        // One message for every row, whatever is wrong with the answer.
        QCOMPARE(f.session.errorText(), QStringLiteral("The API server sent an answer that could not be read."));
        QVERIFY(!f.session.isSignedIn());
        QVERIFY(!f.session.isBusy());
        QVERIFY(f.session.password().isEmpty());
    }

    void tokenOfVisibleAsciiIsSentAsItIs()
    {
        Fixture f;
        // Holds both ends of the accepted range, '!' (0x21) and '~' (0x7E). The space just below
        // it, 0x20, is among the refused tokens above.
        const QString token = QStringLiteral("!azAZ09-._~+/=\"#$%&'()*,:;<>?@[]^`{|}");
        f.signIn(token);
        QVERIFY(f.session.isSignedIn());
        // Request 0 is the login, so request 1, staff access, is the first to carry the token. The
        // comparison is on the raw header value, which shows that nothing was escaped or trimmed.
        QCOMPARE(f.transport.requests().at(1).headers.value(0).second, "Bearer " + token.toLatin1());
    }

    void noSecondSignInWhileBusy()
    {
        Fixture f;
        f.session.signIn();
        // With a password surely filled in, the empty-field rule cannot be what stops the second
        // call; only the busy state can.
        f.session.setPassword(QStringLiteral("again"));
        f.session.signIn();
        QCOMPARE(f.transport.requestCount(QStringLiteral("/auth/login")), 1);
    }

    void keepAliveEveryPeriodEndsTheSessionOnFailure()
    {
        Fixture f;
        f.signIn();
        // Created after the sign-in, so it counts only the end of the session.
        QSignalSpy signedIn(&f.session, &StaffSession::signedInChanged);
        // One millisecond short of the period nothing may be sent; the next millisecond makes the
        // request due.
        f.clock.advance(StaffSession::KeepAliveMs - 1);
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/staff/access")), 0);
        f.clock.advance(1);
        ScriptedCall *first = f.pending(QStringLiteral("/staff/access"));
        QCOMPARE(first->header("Authorization"), QByteArray("Bearer tok-1"));
        // An empty 204 keeps the session alive, so a body is not required.
        first->reply(204);
        QVERIFY(f.session.isSignedIn());

        f.clock.advance(StaffSession::KeepAliveMs);
        f.pending(QStringLiteral("/staff/access"))->reply(401);
        QVERIFY(!f.session.isSignedIn());
        QVERIFY(f.session.token().isEmpty());
        // The failing tick signals the change once, and the successful tick before it signals
        // nothing.
        QCOMPARE(signedIn.count(), 1);
        QCOMPARE(f.session.errorText(), QStringLiteral("Session unavailable. Sign in again."));
        QCOMPARE(f.session.login(), QStringLiteral("ada"));
        // After a failed keep-alive the token is only dropped locally, with no attempt to revoke
        // it.
        QCOMPARE(f.transport.requestCount(QStringLiteral("/auth/logout")), 0);
        // Five further periods would show up as extra requests if the timer were still running.
        f.clock.advance(5 * StaffSession::KeepAliveMs);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/access")), 3); // sign-in, then two ticks
    }

    void keepAliveWithUnreadableAnswerEndsTheSession()
    {
        Fixture f;
        f.signIn();
        f.clock.advance(StaffSession::KeepAliveMs);
        // A 200 is not enough: a body that is present has to be readable, or the session ends as
        // it does on a 401.
        f.pending(QStringLiteral("/staff/access"))->reply(200, "<html>");
        QVERIFY(!f.session.isSignedIn());
    }

    // The session ends locally in both rows; a failed revocation only adds the message.
    void signOut_data()
    {
        QTest::addColumn<bool>("serverRevokes");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << true << QString();
        QTest::newRow("unreachable") << false << "Local logout only: server revocation failed.";
    }
    void signOut()
    {
        QFETCH(bool, serverRevokes);
        Fixture f;
        f.signIn();
        f.session.signOut();
        QVERIFY(f.session.isBusy());
        ScriptedCall *logout = f.pending(QStringLiteral("/auth/logout"));
        QCOMPARE(logout->request.method, QByteArray("POST"));
        // Authorization is the sole header, in keeping with the empty body checked below.
        QCOMPARE(logout->request.headers.size(), 1);
        QCOMPARE(logout->header("Authorization"), QByteArray("Bearer tok-1"));
        QVERIFY(logout->request.body.isEmpty());
        if (serverRevokes)
            logout->reply(204);
        else
            logout->unreachable();
        QVERIFY(!f.session.isSignedIn());
        QVERIFY(f.session.token().isEmpty());
        QVERIFY(!f.session.isBusy());
        QTEST(f.session.errorText(), "message");
        // Signing out also has to stop the keep-alive timer.
        QCOMPARE(f.clock.activeTimerCount(), 0);
    }

    // Both requests are in flight at once and each writes the message when it ends, so the later
    // one decides. If keep-alive fails first, the successful logout clears its message; in the
    // other order the keep-alive message stays.
    void keepAliveDuringSignOutLastMessageWins_data()
    {
        QTest::addColumn<bool>("keepAliveFirst");
        QTest::addColumn<QString>("message");
        QTest::newRow("keep-alive fails first") << true << QString();
        QTest::newRow("sign-out first") << false << "Session unavailable. Sign in again.";
    }
    void keepAliveDuringSignOutLastMessageWins()
    {
        QFETCH(bool, keepAliveFirst);
        Fixture f;
        f.signIn();
        QSignalSpy signedIn(&f.session, &StaffSession::signedInChanged);
        f.clock.advance(StaffSession::KeepAliveMs);
        // Taken before signOut(), to have a keep-alive already under way when the logout is sent.
        ScriptedCall *keepAlive = f.pending(QStringLiteral("/staff/access"));
        f.session.signOut();
        ScriptedCall *logout = f.pending(QStringLiteral("/auth/logout"));
        if (keepAliveFirst) {
            keepAlive->reply(401);
            QVERIFY(!f.session.isSignedIn());
            logout->reply(204);
        } else {
            logout->reply(204);
            keepAlive->reply(401);
        }
        QVERIFY(!f.session.isSignedIn());
        // Whichever answer comes first ends the session; the second must not signal the change
        // again.
        QCOMPARE(signedIn.count(), 1);
        QTEST(f.session.errorText(), "message");
        QVERIFY(!f.session.isBusy());
    }

    void oldKeepAliveCannotEndANewSession()
    {
        Fixture f;
        f.signIn();
        f.clock.advance(StaffSession::KeepAliveMs);
        // Kept as a pointer, because the second sign-in sends a newer request on the same path and
        // a lookup would then find that one.
        ScriptedCall *oldKeepAlive = f.pending(QStringLiteral("/staff/access"));
        f.session.signOut();
        f.pending(QStringLiteral("/auth/logout"))->reply(204);
        // The first sign-in cleared the password, and without one signIn() would send nothing.
        f.session.setPassword(QStringLiteral("hunter2"));
        f.signIn(QStringLiteral("tok-2"));
        // This refusal belongs to tok-1. It arrives when tok-2 is in use, and must neither end
        // that session nor leave a message.
        oldKeepAlive->reply(401);
        QVERIFY(f.session.isSignedIn());
        QVERIFY(f.session.errorText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(StaffSessionTest)
#include "tst_StaffSession.moc"
