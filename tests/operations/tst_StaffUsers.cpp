/*
 * Drives StaffUsers over scripted replies and a clock that moves only when told. Creating the
 * object already asks for the accounts, so a test answers /staff/users before it goes on. From
 * there a tab change or one PeriodMs on the clock starts the next load, which is answered by path,
 * and the lists, placeholder and error text are read back. The fixture is declared before the
 * object, so it is destroyed after it.
 */
#include "SignedInFixture.h"
#include "StaffUsers.h"

#include <QtTest>

namespace {

// The mixed case of the two roles lets linesAsShown see both of them raised to capitals.
const QByteArray Accounts = R"({"users":[{"id":"1","username":"ada","email":"ada@x","roles":["admin","Dev"],"status":"active"}]})";
// The first event has no actor and the second a time that cannot be parsed, one fallback text for
// each.
const QByteArray Events =
    R"({"events":[{"id":"e1","created_at":"2026-03-01T10:00:00Z","actor":null,"action":"Removed"},)"
    R"({"id":"e2","created_at":"nonsense","actor":"ada","action":"Granted"}]})";

} // namespace

class StaffUsersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabsWithoutTheirPermissionAskNothing()
    {
        SignedInFixture f({QStringLiteral("users.read")});
        StaffUsers users(f.context);
        f.call("/staff/users")->reply(200, Accounts);
        QCOMPARE(users.accounts().size(), 1);

        users.setTab(StaffUsers::Tab::Audit);
        QCOMPARE(users.errorText(), QStringLiteral("Error: Access denied"));
        QCOMPARE(users.placeholder(), QStringLiteral("Unavailable"));
        // Three periods pass, so a timer that asked without the permission would show up in the
        // counts below.
        f.clock.advance(StaffUsers::PeriodMs * 3);
        QCOMPARE(users.errorText(), QStringLiteral("Error: Access denied"));
        QCOMPARE(f.transport.requestCount("/staff/audit"), 0);
        QCOMPARE(f.transport.requestCount("/staff/roles"), 0);

        // The failure made the accounts unavailable too, until their next load.
        users.setTab(StaffUsers::Tab::Accounts);
        QVERIFY(users.errorText().isEmpty()); // a tab change clears it at once
        QCOMPARE(users.placeholder(), QStringLiteral("Unavailable"));
        f.call("/staff/users")->reply(200, Accounts);
        QCOMPARE(users.placeholder(), QString());
    }

    void aTabKeepsItsListAndDropsALoadOfTheOldTab()
    {
        SignedInFixture f({QStringLiteral("users.read"), QStringLiteral("roles.manage")});
        StaffUsers users(f.context);
        f.call("/staff/users")->reply(200, Accounts);
        f.clock.advance(StaffUsers::PeriodMs);
        // The second accounts load, one period after the first; the pointer is kept to see it
        // aborted by the tab change.
        ScriptedCall *stale = f.call("/staff/users");
        users.setTab(StaffUsers::Tab::Roles);
        QVERIFY(stale->aborted);
        f.call("/staff/roles")->reply(200, R"({"roles":[]})");
        QVERIFY(users.roles().isEmpty());
        QCOMPARE(users.placeholder(), QString()); // an empty role list shows nothing
        users.setTab(StaffUsers::Tab::Accounts);
        QCOMPARE(users.accounts().size(), 1); // shown until the new load arrives
        // Unlike a tab change, a failed load empties the list that was still on show.
        f.call("/staff/users")->reply(500);
        QCOMPARE(users.errorText(), QStringLiteral("Error: HTTP 500"));
        QVERIFY(users.accounts().isEmpty());
        QCOMPARE(users.placeholder(), QStringLiteral("Unavailable"));
    }

    void linesAsShown()
    {
        SignedInFixture f({QStringLiteral("users.read"), QStringLiteral("roles.manage"), QStringLiteral("audit.read")});
        StaffUsers users(f.context);
        f.call("/staff/users")->reply(200, Accounts);
        QCOMPARE(users.accounts()[0].roles, QStringLiteral("ADMIN, DEV"));

        users.setTab(StaffUsers::Tab::Roles);
        f.call("/staff/roles")->reply(200, R"({"roles":[{"id":"r","name":"Mod","level":50,"permissions":["a.b","c.d"]}]})");
        QCOMPARE(users.roles()[0].title, QStringLiteral("MOD"));
        QCOMPARE(users.roles()[0].text, QStringLiteral("Level 50 · a.b, c.d"));

        users.setTab(StaffUsers::Tab::Audit);
        f.call("/staff/audit")->reply(200, Events);
        // 2026-03-01T10:00:00Z turns into day/month/year with minutes, and the null actor into a
        // fixed phrase.
        QCOMPARE(users.events()[0].text, QStringLiteral("01/03/2026 10:00 · Deleted / unknown account · Removed"));
        // A time that does not parse gives a dash, and the rest of the line stays.
        QCOMPARE(users.events()[1].text, QStringLiteral("— · ada · Granted"));

        f.clock.advance(StaffUsers::PeriodMs);
        f.call("/staff/audit")->reply(200, R"({"events":[]})");
        QCOMPARE(users.placeholder(), QStringLiteral("No events"));
        users.setTab(StaffUsers::Tab::Accounts);
        f.call("/staff/users")->reply(200, R"({"users":[]})");
        QCOMPARE(users.placeholder(), QStringLiteral("No staff accounts"));
    }
};

QTEST_GUILESS_MAIN(StaffUsersTest)
#include "tst_StaffUsers.moc"
