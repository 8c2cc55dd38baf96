/*
 * Checks the list of notices, its unread count and its error texts against scripted answers,
 * without a window. Loads and the request that marks all as read share the path /communication, so
 * each call must be answered before the next one is looked up. Loads come from construction, from
 * each elapsed PeriodMs, and from opening or closing the dialog.
 */
#include "Notices.h"
#include "SignedInFixture.h"

#include <QtTest>

namespace {

// One notice for each form of the read flag: absent, false and true. The first two count as
// unread, which gives the 2 expected below.
const QByteArray ThreeNotices =
    R"({"notices":[{"id":3,"text":"Survival crashed"},{"id":2,"text":"A reply","read":false},{"id":1,"text":"Welcome","read":true}]})";

// Counts the loads sent so far, answered and aborted ones included. The method and query tell them
// from the marking requests on the same path.
int loads(const SignedInFixture &f)
{
    int count = 0;
    for (const HttpRequest &request : f.transport.requests())
        count += request.method == "GET" && request.url.query() == QLatin1String("notices=1");
    return count;
}

} // namespace

class NoticesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unreadAndMarkAllRead()
    {
        SignedInFixture f;
        Notices notices(f.context);
        QVERIFY(notices.showsEmptyLine());
        f.call(QStringLiteral("/communication"))->reply(200, ThreeNotices);
        QCOMPARE(notices.notices().size(), 3);
        QCOMPARE(notices.unreadCount(), 2); // no "read" counts as unread
        QCOMPARE(notices.newestUnread(), QStringLiteral("Survival crashed"));

        notices.markAllRead();
        ScriptedCall *mark = f.call(QStringLiteral("/communication"));
        QCOMPARE(mark->request.body, QByteArray(R"({"action":"read"})"));
        // A refused request leaves the notices unread; only the 204 further down sets the count to
        // 0.
        mark->reply(500);
        QCOMPARE(notices.errorText(), QStringLiteral("Notifications could not be marked as read."));
        QCOMPARE(notices.unreadCount(), 2);
        notices.markAllRead();
        f.call(QStringLiteral("/communication"))->reply(204);
        QCOMPARE(notices.unreadCount(), 0);
        QCOMPARE(notices.errorText(), QString());

        // The next load says what the server now holds.
        f.clock.advance(Notices::PeriodMs);
        // The answer still has two unread notices, so the count goes back to 2: a load replaces
        // what was marked locally.
        f.call(QStringLiteral("/communication"))->reply(200, ThreeNotices);
        QCOMPARE(notices.unreadCount(), 2);
    }

    // A failed load sets the error text but keeps the notices already there. A body that is not
    // JSON counts as a failure even with status 200.
    void failedLoadKeepsTheList()
    {
        SignedInFixture f;
        Notices notices(f.context);
        f.call(QStringLiteral("/communication"))->reply(200, ThreeNotices);
        f.clock.advance(Notices::PeriodMs);
        f.call(QStringLiteral("/communication"))->reply(503);
        QCOMPARE(notices.errorText(), QStringLiteral("Notifications could not be loaded."));
        QCOMPARE(notices.unreadCount(), 2);

        Notices empty(f.context);
        f.call(QStringLiteral("/communication"))->reply(200, "not json");
        QCOMPARE(empty.errorText(), QStringLiteral("Notifications could not be loaded."));
        QVERIFY(!empty.showsEmptyLine()); // the error stands alone
    }

    // Opening and closing load at once, drop the load in flight and restart the period.
    void openAndCloseReload()
    {
        SignedInFixture f;
        Notices notices(f.context);
        ScriptedCall *first = f.call(QStringLiteral("/communication"));
        // Part of the first period passes before the dialog opens. Had opening not restarted the
        // period, a load would fall due within the PeriodMs - 1 below and the count would not stay
        // at 2.
        f.clock.advance(5000);
        notices.openDialog();
        QVERIFY(first->aborted);
        QCOMPARE(loads(f), 2);
        f.call(QStringLiteral("/communication"))->reply(200, ThreeNotices);
        f.clock.advance(Notices::PeriodMs - 1);
        QCOMPARE(loads(f), 2);
        notices.closeDialog();
        QCOMPARE(loads(f), 3);
        f.clock.advance(Notices::PeriodMs);
        QCOMPARE(loads(f), 4);
        QCOMPARE(f.call(QStringLiteral("/communication"))->request.url.query(), QStringLiteral("notices=1"));
    }
};

QTEST_GUILESS_MAIN(NoticesTest)
#include "tst_Notices.moc"
