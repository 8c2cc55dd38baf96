/*
 * Checks session revocation, the task board and the permission limits of the staff directory
 * against one shared server. Each test signs in its own clients and polls their objects until the
 * server's answers have come in. The session test runs a second client on a hand-driven clock, so
 * the test decides when that client next contacts the server.
 */
#include "AccountSecurity.h"
#include "ManualClock.h"
#include "ProjectBoard.h"
#include "SignedInClient.h"
#include "StaffUsers.h"

#include <QtTest>

// The board, the staff directory and the account's sessions against a real server.
class OperationsIntegration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void endingAnotherSessionEndsItAtItsNextKeepAlive()
    {
        SignedInClient first(m_server, QStringLiteral("moderator"));
        SignedInClientWith<ManualClock> second(m_server, QStringLiteral("moderator"));
        QVERIFY(first.signedIn && second.signedIn);

        AccountSecurity security(first.context);
        // Exactly two moderator sessions may exist at this point, the two opened above.
        QVERIFY(QTest::qWaitFor([&] { return security.sessionLines().size() == 2; }, 10000));
        // This is a copy, so the iterator found below stays valid while revoke changes the
        // account's own list.
        const auto lines = security.sessionLines();
        // The current session is not revocable, so the first revocable line belongs to the other
        // client.
        const auto other = std::find_if(lines.cbegin(), lines.cend(), [](const auto &line) { return line.revocable; });
        QVERIFY(other != lines.cend());
        QVERIFY(std::count_if(lines.cbegin(), lines.cend(), [](const auto &line) { return line.detail.endsWith(" · Current"); }) == 1);

        security.revoke(other->id);
        QVERIFY(QTest::qWaitFor([&] { return !security.isBusy(); }, 10000));
        QVERIFY(security.errorText().isEmpty());
        QCOMPARE(security.sessionLines().size(), 1);
        QVERIFY(security.eventLines().first().endsWith(" · Session ended: KELDROWN desktop"));

        // The second client learns of its end by asking the server. Moving its clock on by one
        // keep-alive period makes that request due at once, without a real wait.
        second.clock.advance(StaffSession::KeepAliveMs);
        QVERIFY(QTest::qWaitFor([&] { return !second.session.isSignedIn(); }, 10000));
        QCOMPARE(second.session.errorText(), QStringLiteral("Session unavailable. Sign in again."));
        // Ending one session must leave the other session of the same account signed in.
        QVERIFY(first.session.isSignedIn());
    }

    void aTaskIsCreatedAndMoved()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        ProjectBoard board(admin.context);
        QVERIFY(QTest::qWaitFor([&] { return !board.tasks().isEmpty(); }, 10000));
        // The count is taken before the new task, so the test does not depend on how many tasks
        // the server starts with.
        const qsizetype seeded = board.tasks().size();

        board.openNew(QStringLiteral("To do"));
        // This copies the editor's task together with its id, which is needed to find the task
        // again after saving.
        BoardTask task = *board.editor();
        task.title = QStringLiteral("Integration task");
        board.edit(task);
        board.save();
        // The editor closes once the save has succeeded, so its absence marks the end of the
        // request.
        QVERIFY(QTest::qWaitFor([&] { return !board.editor(); }, 10000));
        QCOMPARE(board.tasks().size(), seeded + 1);

        board.startDrag(task.id);
        board.dropOn(QStringLiteral("Done"));
        // The tasks are fetched anew at each poll, and the task is sought by id because its place
        // in the list may change.
        QVERIFY(QTest::qWaitFor([&] {
            return std::any_of(board.tasks().cbegin(), board.tasks().cend(),
                               [&](const BoardTask &t) { return t.id == task.id && t.isDone(); });
        }, 10000));
        QVERIFY(board.errorText().isEmpty());
    }

    void staffTabsFollowThePermissions()
    {
        SignedInClient moderator(m_server, QStringLiteral("moderator"));
        QVERIFY(moderator.signedIn);
        StaffUsers users(moderator.context);
        QVERIFY(QTest::qWaitFor([&] { return !users.accounts().isEmpty(); }, 10000));
        users.setTab(StaffUsers::Tab::Roles);
        QVERIFY(QTest::qWaitFor([&] { return !users.roles().isEmpty(); }, 10000));
        users.setTab(StaffUsers::Tab::Audit);
        // No wait is needed: the refusal shows as soon as the tab is switched.
        QCOMPARE(users.errorText(), QStringLiteral("Error: Access denied"));
    }

private:
    DevServerProcess m_server;
};

QTEST_MAIN(OperationsIntegration)
#include "tst_OperationsIntegration.moc"
