/*
 * Types into the real sign-in form and checks what it sends and shows, with a scripted transport
 * in place of the server. Key presses go through the view to the session, whose request the test
 * answers, and the widgets must then reflect the new session state. The widgets are looked up by
 * their visible names, so changing a text breaks the lookup.
 */
#include "ManualClock.h"
#include "ScriptedTransport.h"
#include "SignInView.h"
#include "StaffSession.h"
#include "WidgetLookup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class SignInViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterSubmitsAndTheFormFollowsTheSession()
    {
        ManualClock clock;
        ScriptedTransport transport;
        ApiClient api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock);
        StaffSession session(api, clock);
        SignInView view(session);
        view.resize(1440, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto *login = findByName<QLineEdit>(view, QStringLiteral("Username or email"));
        auto *password = findByName<QLineEdit>(view, QStringLiteral("Password"));
        auto *button = findByName<QPushButton>(view, QStringLiteral("Sign in"));
        QVERIFY(login && password && button);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The label must be missing before the attempt, or finding it later would prove nothing.
        QVERIFY(!findByName<QLabel>(view, QStringLiteral("Invalid credentials or expired session.")));

        QTest::keyClicks(login, QStringLiteral("ada"));
        QTest::keyClick(login, Qt::Key_Return);
        QVERIFY(transport.requests().isEmpty()); // the password is still empty

        QTest::keyClicks(password, QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(transport.requests().size(), 1);
        QCOMPARE(button->text(), QStringLiteral("Connecting…"));
        QVERIFY(!button->isEnabled());
        // Only the button is locked while the request runs; both fields stay editable.
        QVERIFY(login->isEnabled() && password->isEnabled());

        transport.pending()->reply(401);
        auto *error = findByName<QLabel>(view, QStringLiteral("Invalid credentials or expired session."));
        QVERIFY(error && error->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Sign in"));
        QVERIFY(button->isEnabled());
        QCOMPARE(login->text(), QStringLiteral("ada"));
        // A refused attempt clears the password but keeps the login, so only the password has to
        // be typed again.
        QVERIFY(password->text().isEmpty());
    }

    void cardIsAtMost340PixelsAndNinetyPercent()
    {
        ManualClock clock;
        ScriptedTransport transport;
        ApiClient api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock);
        StaffSession session(api, clock);
        SignInView view(session);
        auto *card = view.findChild<QWidget *>(QStringLiteral("SignInCard"));
        view.resize(1440, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Ninety percent of 1440 is 1296, so the 340 pixel limit decides.
        QCOMPARE(card->width(), 340);
        view.resize(300, 700);
        // Ninety percent of 300 is 270, below the limit. The comparison is retried because the
        // layout may follow the resize only once events are processed.
        QTRY_COMPARE(card->width(), 270);
    }
};

// Widgets need a QApplication, which the guiless main does not create.
QTEST_MAIN(SignInViewTest)
#include "tst_SignInView.moc"
