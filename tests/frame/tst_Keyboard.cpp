/*
 * Sends key events to the signed-in program's window and checks which page, menu or request
 * follows and where the focus ends up. The frame tests build a SignedInFixture, put a ShownFrame
 * over it and wait until the window is active, since keyboard focus depends on that. They then
 * play the server by hand: an action leaves a request pending in f.transport, and the test's reply
 * moves the interface on. The focus ring test stands apart and compares pictures of single buttons
 * under the theme's style sheet.
 */
#include "AccountSecurityPanel.h"
#include "MainWindow.h"
#include "ProgramIdentity.h"
#include "SignedInFixture.h"
#include "StyledButton.h"
#include "Theme.h"
#include "WidgetLookup.h"
#include "Workspace.h"
#include "WorkspaceFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The directory's answer, with a single server so that the first card is known.
const QByteArray List = R"({"canManage":true,"servers":[
    {"id":"lobby-1","name":"Lobby","kind":"lobby","state":"offline","lifecycle":"stopped"}]})";
// The answer for the server's own page. With this state the Start button is enabled, which the
// power test needs.
const QByteArray Stopped = R"({"id":"lobby-1","name":"Lobby","kind":"lobby","state":"offline","lifecycle":"stopped",
    "canManage":true,"provisioned":true})";

// The frame in the program's window, signed in.
struct ShownFrame
{
    // Keeps using the fixture through the session and the context, so the fixture must be declared
    // first and outlive this object.
    explicit ShownFrame(SignedInFixture &f) : window(makeApplicationContext().window)
    {
        // The session is already signed in, so the frame is made by this function in time for the
        // findChild() below.
        window.attach(f.session, [&f](StaffSession &) { return new WorkspaceFrame(f.context); });
        window.show();
        // Only asks for activation; the window system may grant it later, hence the wait in each
        // test.
        window.activateWindow();
        frame = window.findChild<WorkspaceFrame *>();
    }
    MainWindow window;
    WorkspaceFrame *frame = nullptr;
};

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterActivatesTheFocusedControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<PageId>("page");
        // Qt has separate codes for the main Return key and the keypad's Enter, so both are tried,
        // over different kinds of button.
        QTest::newRow("navigation button, Return") << "Players" << int(Qt::Key_Return) << PageId::Players;
        QTest::newRow("push button, keypad Enter") << "News" << int(Qt::Key_Enter) << PageId::News;
        QTest::newRow("icon button, Return") << "Open chat" << int(Qt::Key_Return) << PageId::Chat;
    }
    void enterActivatesTheFocusedControl()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(PageId, page);
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        auto *button = findByName<QAbstractButton>(*shown.frame, control);
        button->setFocus(Qt::TabFocusReason);
        // Outside a dialog, Qt's buttons usually answer to Space and not to Return, so this
        // depends on handling of the program's own.
        QTest::keyClick(button, Qt::Key(key));
        QCOMPARE(shown.frame->workspace().page(), page);
    }

    // A focused power button is disabled while its action runs; the focus must not fall
    // out of the instance panel to the first navigation entry.
    void powerActionByKeyboardKeepsFocusInItsPanel()
    {
        SignedInFixture f({QStringLiteral("servers.read"), QStringLiteral("servers.manage")});
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.frame->workspace().navigate(PageId::Servers);
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, List);
        auto *cards = findByName<QAbstractItemView>(*shown.frame, QStringLiteral("Server directory"));
        cards->setFocus(Qt::TabFocusReason); // on its first card, Lobby
        QTest::keyClick(cards, Qt::Key_Return);
        // Waits with the event loop running, as the request need not be out when the key event
        // returns.
        QTRY_VERIFY(f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1")));
        f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1"))->reply(200, Stopped);

        auto *start = findByName<QPushButton>(*shown.frame, QStringLiteral("Start"));
        QVERIFY(start && start->isEnabled());
        // Taken before the key press, while the button's place is certain, to compare the focus
        // with later.
        QWidget *panel = start->parentWidget();
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key_Return);
        // The action is left unanswered, which keeps the button disabled for the checks that
        // follow.
        QVERIFY(f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1/actions")));
        QVERIFY(!start->isEnabled());
        // Lets any focus change queued by the disabling happen before the focus is read.
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // isAncestorOf() is false for the widget itself, so focus on the panel is asked for
        // separately.
        QVERIFY2(focus == panel || panel->isAncestorOf(focus), qPrintable(focus->accessibleName()));
    }

    // The focused session card goes away with the refresh after its session is ended; the
    // focus must stay in the account panel rather than fall to the first navigation entry.
    void endedSessionLeavesFocusInItsPanel()
    {
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.frame->workspace().navigate(PageId::Settings);
        // Serves both loads of the panel, the first one and the refresh after the session is
        // ended. The sessions and the audit list are requested together, so both get an answer.
        const auto answer = [&f](const QByteArray &sessions) {
            QTRY_VERIFY(f.transport.pending(QStringLiteral("/auth/sessions")));
            f.transport.pending(QStringLiteral("/auth/sessions"))->reply(200, sessions);
            f.transport.pending(QStringLiteral("/auth/audit"))->reply(200, R"({"events":[]})");
        };
        answer(R"({"sessions":[{"id":"s1","device_name":"Desk","created_at":"2026-03-01T10:00:00Z"},)"
               R"({"id":"s2","device_name":"Laptop","created_at":"2026-03-02T10:00:00Z"}],"currentSession":"s1"})");
        // Looks the button up afresh on each call, because the refresh removes cards and a kept
        // pointer could outlive its button. The current session offers no visible Revoke, so the
        // one found belongs to "s2".
        const auto revokeButton = [&shown]() -> QPushButton * {
            for (QPushButton *button : shown.frame->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("Revoke") && button->isVisible())
                    return button;
            }
            return nullptr;
        };
        QTRY_VERIFY(revokeButton());
        QPushButton *revoke = revokeButton();
        QWidget *panel = shown.frame->findChild<AccountSecurityPanel *>();
        QVERIFY(panel && panel->isAncestorOf(revoke));
        revoke->setFocus(Qt::TabFocusReason);
        QTest::keyClick(revoke, Qt::Key_Return);
        QTRY_VERIFY(f.transport.pending(QStringLiteral("/auth/sessions/s2")));
        f.transport.pending(QStringLiteral("/auth/sessions/s2"))->reply(204);
        answer(R"({"sessions":[{"id":"s1","device_name":"Desk","created_at":"2026-03-01T10:00:00Z"}],"currentSession":"s1"})");
        // The card goes only once the refresh has been taken in; reading the focus sooner would
        // pass without testing anything.
        QTRY_VERIFY(!revokeButton());
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(panel->isAncestorOf(focus), qPrintable(focus->objectName() + QLatin1Char(' ') + focus->accessibleName()));
    }

    void escapeClosesTheAccountMenu()
    {
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        auto *account = findByName<QPushButton>(*shown.frame, QStringLiteral("Account"));
        // The entry can be found while the menu is still closed: it exists but is hidden, so the
        // visibility checks below are what show the menu opening and closing.
        auto *signOut = findByName<QPushButton>(*shown.frame, QStringLiteral("Sign out"));
        account->setFocus(Qt::TabFocusReason);
        QTest::keyClick(account, Qt::Key_Return);
        QVERIFY(signOut->isVisible());
        signOut->setFocus(Qt::TabFocusReason);
        // The key goes to the entry inside the menu, so Escape has to work from there, and the
        // focus must return to the button that opened it.
        QTest::keyClick(signOut, Qt::Key_Escape);
        QVERIFY(!shown.frame->workspace().isAccountMenuOpen());
        QVERIFY(!signOut->isVisible());
        QCOMPARE(QApplication::focusWidget(), account);
        // Escape does not open a closed menu.
        QTest::keyClick(account, Qt::Key_Escape);
        QVERIFY(!shown.frame->workspace().isAccountMenuOpen());
    }

    void enterOnSignInButtonSignsIn()
    {
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        f.session.signOut();
        // Answers the sign-out request, so the only thing left to check is the login request the
        // key press causes.
        f.transport.newest(QStringLiteral("/auth/logout"))->reply(204);
        // Searched from the window and not from the frame, as the sign-in form is shown in place
        // of the frame.
        QTest::keyClicks(findByName<QLineEdit>(shown.window, QStringLiteral("Username or email")), QStringLiteral("ada"));
        QTest::keyClicks(findByName<QLineEdit>(shown.window, QStringLiteral("Password")), QStringLiteral("pw"));
        auto *signIn = findByName<QPushButton>(shown.window, QStringLiteral("Sign in"));
        signIn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(signIn, Qt::Key_Return);
        QVERIFY(f.transport.pending(QStringLiteral("/auth/login")));
    }

    void focusRingDiffersFromRestAndHover_data()
    {
        QTest::addColumn<QString>("style");
        for (const char *style : {"NavButton", "SecondaryButton", "PrimaryButton", "DangerButton", "HeaderButton",
                                  "ToggleButton", "MenuItem", "SidebarLink", "AccountButton",
                                  "SignInButton", "IconButton", "SmallIconButton"})
            QTest::newRow(style) << QString::fromLatin1(style);
    }
    void focusRingDiffersFromRestAndHover()
    {
        QFETCH(QString, style);
        QWidget root;
        // Gives the plain widget the frame's object name, so style rules tied to that name apply
        // to the button here as well.
        root.setObjectName(QStringLiteral("WorkspaceFrame"));
        root.setStyleSheet(Theme::styleSheet());
        auto *layout = new QVBoxLayout(&root);
        // A second control to hold the focus while the pictures at rest and under the mouse are
        // taken.
        auto *other = new QPushButton(QStringLiteral("elsewhere"));
        layout->addWidget(other);
        QAbstractButton *button = nullptr;
        // True for "IconButton" and "SmallIconButton". These are tool buttons styled by object
        // name; the other styles come from styledButton().
        if (style.endsWith(QLatin1String("IconButton"))) {
            button = new QToolButton;
            button->setObjectName(style);
            button->setText(QStringLiteral("·"));
        } else {
            button = styledButton(QStringLiteral("Control"), style);
        }
        button->setFocusPolicy(Qt::StrongFocus);
        // The same size for each picture, so a difference can come only from how the button is
        // painted.
        button->setFixedSize(120, 36);
        layout->addWidget(button);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));

        other->setFocus();
        const QImage rest = button->grab().toImage();
        // Makes the button paint as hovered without moving the real pointer. It is cleared again
        // before the focus is set, so the third picture shows focus alone.
        button->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hover = button->grab().toImage();
        button->setAttribute(Qt::WA_UnderMouse, false);
        // Focus is given as by the Tab key, since a ring may be drawn for keyboard focus only.
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        QVERIFY(focused != rest);
        // Focus has to be told from hover as well; a style that used one look for both would pass
        // the check above and fail here.
        QVERIFY(focused != hover);
    }
};

// Widgets need a QApplication, which this macro creates and the GUI-less one does not.
QTEST_MAIN(KeyboardTest)
#include "tst_Keyboard.moc"
