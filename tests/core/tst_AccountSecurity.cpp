/*
 * Drives AccountSecurity without a window through its refreshes and revocations. A refresh sends
 * two requests, /auth/sessions and /auth/audit, and is applied only when both are answered.
 * Revoking the other sessions asks first, while revoking a single one sends at once; after success
 * either leads to a refresh, and the object stays busy until that has settled. A failed revocation
 * only sets the error text.
 */
#include "AccountSecurity.h"
#include "SignedInFixture.h"

#include <QtTest>

namespace {

// The two created_at values are the same moment, once as ISO text and once as milliseconds since
// 1970, so both lines must show 01/03/2026 10:00.
const QByteArray TwoSessions =
    R"({"sessions":[{"id":"s1","device_name":"KELDROWN desktop","created_at":"2026-03-01T10:00:00Z"},)"
    R"({"id":"s2","device_name":"Laptop","created_at":1772359200000}],"currentSession":"s1"})";
// What the server returns once the second session is gone.
const QByteArray OnlyCurrent =
    R"({"sessions":[{"id":"s1","device_name":"KELDROWN desktop","created_at":"2026-03-01T10:00:00Z"}],"currentSession":"s1"})";
const QByteArray NoEvents = R"({"events":[]})";

// The base class is built first and destroyed last, so the context is there for as long as
// security uses it.
struct Fixture : SignedInFixture
{
    Fixture() : security(context) {}

    // Answers the refresh that is waiting.
    void answer(const QByteArray &sessions, const QByteArray &events = NoEvents)
    {
        // Both replies are needed: after the first alone, the refresh is still open and nothing
        // changes.
        call(QStringLiteral("/auth/sessions"))->reply(200, sessions);
        call(QStringLiteral("/auth/audit"))->reply(200, events);
    }

    AccountSecurity security;
};

} // namespace

class AccountSecurityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The session whose id equals currentSession is labelled Current and cannot be revoked; others
    // are labelled Active and can be.
    void sessionsMarkTheCurrentOne()
    {
        Fixture f;
        QVERIFY(!f.security.hasSessions());
        QVERIFY(!f.security.canRevokeOthers());
        f.answer(TwoSessions, R"({"events":[{"id":"e1","created_at":"2026-03-01T09:00:00Z","action":"Signed in"}]})");
        const QList<AccountSecurity::SessionLine> lines = f.security.sessionLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].device, QStringLiteral("KELDROWN desktop"));
        QCOMPARE(lines[0].detail, QStringLiteral("01/03/2026 10:00 · Current"));
        QVERIFY(!lines[0].revocable);
        QCOMPARE(lines[1].detail, QStringLiteral("01/03/2026 10:00 · Active")); // milliseconds read too
        QVERIFY(lines[1].revocable);
        QVERIFY(f.security.canRevokeOthers());
        QCOMPARE(f.security.eventLines(), QStringList{QStringLiteral("01/03/2026 09:00 · Signed in")});

        f.clock.advance(AccountSecurity::PeriodMs);
        f.answer(OnlyCurrent);
        QVERIFY(!f.security.canRevokeOthers());
        QVERIFY(f.security.eventLines().isEmpty());
        // An empty history is still a loaded one: hasEvents() tells whether the history is
        // available, not whether it has entries.
        QVERIFY(f.security.hasEvents());
    }

    // In the last row both requests fail and the history answers first, so its 403 is the error
    // shown and the later 502 does not replace it.
    void eitherFailureMakesBothUnavailable_data()
    {
        QTest::addColumn<int>("sessionsStatus");
        QTest::addColumn<int>("auditStatus");
        QTest::addColumn<bool>("auditFirst");
        QTest::addColumn<QString>("error");
        QTest::newRow("history fails") << 200 << 500 << false << "Error: HTTP 500";
        QTest::newRow("sessions fail") << 401 << 200 << false << "Error: HTTP 401";
        QTest::newRow("both, history first") << 502 << 403 << true << "Error: HTTP 403";
    }
    // The two lists stand or fall together: one failed request makes both unavailable, even if the
    // other one succeeded.
    void eitherFailureMakesBothUnavailable()
    {
        QFETCH(int, sessionsStatus);
        QFETCH(int, auditStatus);
        QFETCH(bool, auditFirst);
        Fixture f;
        f.answer(TwoSessions);
        f.clock.advance(AccountSecurity::PeriodMs);
        // Both calls are looked up before either is answered, so that the row can choose the order
        // of the answers.
        ScriptedCall *sessions = f.call(QStringLiteral("/auth/sessions"));
        ScriptedCall *audit = f.call(QStringLiteral("/auth/audit"));
        // The body is a valid list even when the status is a failure, which shows that the status
        // decides and the body is then ignored.
        const auto answerSessions = [&] { sessions->reply(sessionsStatus, TwoSessions); };
        const auto answerAudit = [&] { audit->reply(auditStatus, NoEvents); };
        auditFirst ? answerAudit() : answerSessions();
        QVERIFY(f.security.hasSessions()); // nothing applied before both are in
        auditFirst ? answerSessions() : answerAudit();
        QTEST(f.security.errorText(), "error");
        QVERIFY(!f.security.hasSessions());
        QVERIFY(!f.security.hasEvents());
        QVERIFY(!f.security.canRevokeOthers());
        // The id of the current session outlives the failure, although the list it came with is
        // gone.
        QCOMPARE(f.security.currentSessionId(), QStringLiteral("s1"));

        f.clock.advance(AccountSecurity::PeriodMs);
        f.answer(TwoSessions);
        QVERIFY(f.security.errorText().isEmpty());
    }

    // Rejecting the prompt sends nothing. Accepting it sends one DELETE, and its success starts
    // the refresh that ends the busy state.
    void revokingOthersAsksFirstThenRefreshes()
    {
        Fixture f;
        f.answer(TwoSessions);
        f.security.revokeOthers();
        QCOMPARE(f.prompts.oldest().text, QStringLiteral("Revoke other sessions in this application?"));
        f.prompts.reject();
        QCOMPARE(f.transport.pendingCount(), 0);

        f.security.revokeOthers();
        f.prompts.accept();
        ScriptedCall *revocation = f.call(QStringLiteral("/auth/sessions/others"));
        QCOMPARE(revocation->request.method, QByteArray("DELETE"));
        // The request carries no body, so it must not announce a content type either.
        QVERIFY(!revocation->hasHeader("Content-Type"));
        QVERIFY(f.security.isBusy());
        QVERIFY(!f.security.canRevoke());
        revocation->reply(204);
        QVERIFY(f.security.isBusy()); // until the refresh has settled
        f.answer(OnlyCurrent);
        QVERIFY(!f.security.isBusy());
        QCOMPARE(f.security.sessionLines().size(), 1);
    }

    void failedRevocationKeepsTheListsAndDoesNotRefresh()
    {
        Fixture f;
        f.answer(TwoSessions);
        f.security.revoke(QStringLiteral("s1")); // the current session is never revoked here
        QCOMPARE(f.transport.pendingCount(), 0);
        // The id is escaped to stay a single path segment: "/" becomes %2F and "?" becomes %3F, so
        // it neither adds a segment nor starts a query.
        f.security.revoke(QStringLiteral("a/b?c"));
        ScriptedCall *revocation = f.call(QStringLiteral("/auth/sessions/a%2Fb%3Fc"));
        revocation->reply(500);
        QCOMPARE(f.security.errorText(), QStringLiteral("Error: HTTP 500"));
        QVERIFY(!f.security.isBusy());
        // Both sessions are still listed, and the next line shows that no refresh was started.
        QCOMPARE(f.security.sessionLines().size(), 2);
        QCOMPARE(f.transport.pendingCount(), 0);
    }

    // The object is destroyed with a prompt open and a revocation unanswered. Accepting the one
    // must send no DELETE, and answering the other must start no refresh.
    void answersAfterLeavingAreDropped()
    {
        // Uses separate pointers instead of Fixture, so that security can be destroyed while the
        // transport and the prompts live on.
        auto f = std::make_unique<SignedInFixture>();
        auto security = std::make_unique<AccountSecurity>(f->context);
        f->call(QStringLiteral("/auth/sessions"))->reply(200, TwoSessions);
        f->call(QStringLiteral("/auth/audit"))->reply(200, NoEvents);
        security->revokeOthers();
        security->revoke(QStringLiteral("s2"));
        security.reset();
        f->call(QStringLiteral("/auth/sessions/s2"))->reply(204);
        f->prompts.accept();
        QCOMPARE(f->transport.pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(AccountSecurityTest)
#include "tst_AccountSecurity.moc"
