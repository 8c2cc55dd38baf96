/*
 * Drives the real widgets with mouse clicks and key presses and checks what a user would see:
 * navigation, badges, search field, compact sizes, and signing out and in again. Widgets are
 * mostly looked up by name, and server replies come from the fixture's transport. The first two
 * tests show a WorkspaceFrame on its own; the last puts it in a MainWindow, which creates and
 * removes the frame as the session changes. Each test waits until its window is exposed before it
 * checks or clicks anything, because visibility and layout mean little earlier.
 */
#include "MainWindow.h"
#include "NavButton.h"
#include "ProgramIdentity.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"
#include "Workspace.h"
#include "WorkspaceFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Returns the first visible label below root with exactly this text, or null if there is none.
// Hidden labels are skipped, so a label on a page that is not showing does not count as a hit.
QLabel *labelWithText(QWidget &root, const QString &text)
{
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisible())
            return label;
    }
    return nullptr;
}

} // namespace

class WorkspaceFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void navigationBadgesAndPages()
    {
        SignedInFixture f({QStringLiteral("servers.read"), QStringLiteral("releases.manage")});
        WorkspaceFrame frame(f.context);
        frame.resize(1440, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        // As in the Workspace test, releases.manage brings the count to 13; servers.read adds no
        // entry of its own.
        QCOMPARE(frame.findChildren<NavButton *>().size(), 13);
        f.transport.pending(QStringLiteral("/health"))->reply(200, R"({"database":"connected"})");
        f.transport.pending(QStringLiteral("/staff/overview"))->reply(200, R"({"tickets":3,"reports":0})");
        QCOMPARE(findByName<NavButton>(frame, QStringLiteral("Ticket"))->badgeText(), QStringLiteral("3"));
        QVERIFY(findByName<NavButton>(frame, QStringLiteral("Reports"))->badgeText().isEmpty());
        QVERIFY(labelWithText(frame, QStringLiteral("API connected")));

        // Both pointers are kept across the page changes below, so the frame has to hide and reuse
        // these widgets rather than create them anew for each page.
        auto *search = findByName<QLineEdit>(frame, QStringLiteral("Filter visible data..."));
        auto *refresh = findByName<QPushButton>(frame, QStringLiteral("Refresh"));
        QVERIFY(refresh->isVisible());
        QTest::mouseClick(findByName<NavButton>(frame, QStringLiteral("Players")), Qt::LeftButton);
        QTest::keyClicks(search, QStringLiteral("steve"));
        QTest::mouseClick(findByName<QToolButton>(frame, QStringLiteral("Open chat")), Qt::LeftButton);
        QVERIFY(!search->isVisible());
        // The chat fills the page area: no title, description or "Refresh".
        QVERIFY(!refresh->isVisible());
        QVERIFY(!frame.findChild<QLabel *>(QStringLiteral("PageTitle"))->isVisible());
        // This News button is a plain QPushButton outside the navigation. Going through it keeps
        // "steve" in the search field, and as News has no NavButton, none may stay checked
        // afterwards.
        QTest::mouseClick(findByName<QPushButton>(frame, QStringLiteral("News")), Qt::LeftButton);
        QVERIFY(refresh->isVisible());
        QVERIFY(search->isVisible());
        QCOMPARE(search->text(), QStringLiteral("steve"));
        QVERIFY(labelWithText(frame, QStringLiteral("News")));
        for (NavButton *button : frame.findChildren<NavButton *>())
            QVERIFY2(!button->isChecked(), qPrintable(button->accessibleName()));
        // A click on a navigation entry, unlike the News button, empties the search field.
        QTest::mouseClick(findByName<NavButton>(frame, QStringLiteral("Ticket")), Qt::LeftButton);
        QVERIFY(search->text().isEmpty());
        QVERIFY(findByName<NavButton>(frame, QStringLiteral("Ticket"))->isChecked());

        QTest::mouseClick(findByName<QPushButton>(frame, QStringLiteral("Help & documentation")), Qt::LeftButton);
        QVERIFY(labelWithText(frame, QStringLiteral("Documentation is not available yet.")));
    }

    void compactVariants()
    {
        SignedInFixture f;
        WorkspaceFrame frame(f.context);
        frame.resize(1440, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *sidebar = frame.findChild<QWidget *>(QStringLiteral("Sidebar"));
        auto *dashboard = findByName<NavButton>(frame, QStringLiteral("Dashboard"));
        QCOMPARE(sidebar->width(), 224);
        QCOMPARE(dashboard->height(), 36);
        frame.resize(1000, 700);
        // The new layout may need a turn of the event loop, so this comparison retries. The checks
        // after it do not wait and rely on the compact layout being in place by then.
        QTRY_COMPARE(sidebar->width(), 195);
        QCOMPARE(dashboard->height(), 32);
        QCOMPARE(findByName<QLineEdit>(frame, QStringLiteral("Filter visible data..."))->width(), 100);
    }

    void signingOutAndInStartsAfresh()
    {
        SignedInFixture f;
        MainWindow window(makeApplicationContext().window);
        // The factory must return a new frame whenever it is called, as signing in again below
        // needs a second one. It captures f by reference; f is declared before window and so is
        // destroyed after it.
        window.attach(f.session, [&f](StaffSession &) { return new WorkspaceFrame(f.context); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.minimumSize(), QSize(1000, 700));
        QCOMPARE(window.size(), QSize(1440, 900));

        auto *frame = window.findChild<WorkspaceFrame *>();
        QVERIFY(frame);
        QTest::mouseClick(findByName<NavButton>(window, QStringLiteral("Players")), Qt::LeftButton);
        QTest::keyClicks(findByName<QLineEdit>(window, QStringLiteral("Filter visible data...")), QStringLiteral("alex"));
        QTest::mouseClick(findByName<QPushButton>(window, QStringLiteral("Account")), Qt::LeftButton);
        auto *signOut = findByName<QPushButton>(window, QStringLiteral("Sign out"));
        QVERIFY(signOut->isVisible());
        QTest::mouseClick(signOut, Qt::LeftButton);
        // The click hides the button at once, before the server has answered the logout.
        QVERIFY(!signOut->isVisible());
        f.transport.newest(QStringLiteral("/auth/logout"))->reply(204);
        // The test does not run the event loop after the reply, so the frame must already be gone
        // from the window when reply() returns; a deletion left for later would fail here.
        QVERIFY(!window.findChild<WorkspaceFrame *>());
        QVERIFY(findByName<QLineEdit>(window, QStringLiteral("Username or email")));

        f.signIn({}, QStringLiteral("ada"));
        auto *again = window.findChild<WorkspaceFrame *>();
        QVERIFY(again);
        // The first frame was left on Players with "alex" in the search field. The new one starts
        // on the Dashboard with an empty search and a closed account menu, so nothing carries over
        // between sign-ins.
        QCOMPARE(again->workspace().page(), PageId::Dashboard);
        QVERIFY(findByName<QLineEdit>(window, QStringLiteral("Filter visible data..."))->text().isEmpty());
        QVERIFY(!findByName<QPushButton>(window, QStringLiteral("Sign out"))->isVisible());
    }
};

QTEST_MAIN(WorkspaceFrameTest)
#include "tst_WorkspaceFrame.moc"
