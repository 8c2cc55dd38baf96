/*
 * Tests the chat window as a user meets it: real key presses, clicks and focus go in, and visible
 * labels, enabled buttons and the requests sent come out. Widgets are found by name, mostly the
 * text a screen reader would get, so renaming one breaks these tests. Server and time are scripted
 * by the chat fixture as in the channel's own tests, while focus and the closing of the dialog
 * depend on the event loop and are waited for.
 */
#include "ChatChannelView.h"
#include "ChatFixture.h"
#include "ChatView.h"
#include "ModerationDialog.h"
#include "WidgetLookup.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The view is a member and so is built after the base that supplies its context, and destroyed
// before it.
struct Shown : ChatFixture
{
    Shown()
    {
        view.resize(900, 700);
        view.show();
        // Focus checks and key handling need an active window, so each test begins only once the
        // view is one.
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
    }

    // Looked up on each call, since switching chats discards the channel; a reference kept across
    // a switch would dangle.
    ChatChannel &channel() { return view.channelView()->channel(); }
    QPlainTextEdit *composer() { return findByName<QPlainTextEdit>(view, QStringLiteral("Write a message…")); }
    QListView *list() { return view.channelView()->list(); }
    void focusRow(int row)
    {
        list()->setFocus();
        list()->setCurrentIndex(list()->model()->index(row, 0));
    }

    ChatView view{context};
};

bool showsText(QWidget &root, const QString &text)
{
    // A label counts only while it is on screen, with exactly this text.
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == text)
            return true;
    }
    return false;
}

} // namespace

class ChatViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusAndEmptyList()
    {
        Shown f;
        QVERIFY(findByName(f.view, QStringLiteral("Chat channel")));
        QVERIFY(findByName<QToolButton>(f.view, QStringLiteral("Team chat"))->isChecked());
        QCOMPARE(f.list()->accessibleName(), QStringLiteral("Team chat"));
        QCOMPARE(findByName<QLabel>(f.view, QStringLiteral("Loading…"))->isVisible(), true);
        f.load({});
        QVERIFY(showsText(f.view, QStringLiteral("No messages yet.")));
        QVERIFY(showsText(f.view, QStringLiteral("Live")));
        f.clock.advance(ChatChannel::PollMs);
        f.snapshotCall()->reply(500);
        QVERIFY(showsText(f.view, QStringLiteral("Chat could not be loaded.")));
        QVERIFY(showsText(f.view, QStringLiteral("Reconnecting…")));
    }

    void composerKeys()
    {
        Shown f;
        f.load({ChatFixture::message(1)});
        QPlainTextEdit *composer = f.composer();
        composer->setFocus();
        QTest::keyClicks(composer, QStringLiteral("hello"));
        QVERIFY(showsText(f.view, QStringLiteral("5/500")));
        // Shift+Enter adds a line break where plain Enter would send.
        QTest::keyClick(composer, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(composer, QStringLiteral("x"));
        QCOMPARE(f.channel().draft(), QStringLiteral("hello\nx"));

        // Enter that confirms a composition belongs to the input method.
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        // The event leaves "ni" as an unfinished composition, and Enter during it must not send.
        QApplication::sendEvent(composer, &composing);
        QTest::keyClick(composer, Qt::Key_Return);
        QVERIFY(!f.postCall(QStringLiteral("send")));
        // An empty event ends the composition; the text is then set afresh so that the steps below
        // start from a known draft.
        QInputMethodEvent committed(QString(), {});
        QApplication::sendEvent(composer, &committed);
        composer->setPlainText(QStringLiteral("hello\nx"));

        f.channel().reply(ChatMessage::keyOf(1));
        QVERIFY(findByName(f.view, QStringLiteral("Cancel reply"))->isVisible());
        // Escape gives up the reply but not the text.
        QTest::keyClick(composer, Qt::Key_Escape);
        QVERIFY(!findByName(f.view, QStringLiteral("Cancel reply"))->isVisible());
        QCOMPARE(f.channel().draft(), QStringLiteral("hello\nx"));

        QTest::keyClick(composer, Qt::Key_Return);
        QCOMPARE(ChatFixture::body(*f.postCall(QStringLiteral("send"))).value("text").toString(), QStringLiteral("hello\nx"));
        QVERIFY(!findByName<QToolButton>(f.view, QStringLiteral("Send"))->isEnabled()); // while sending
    }

    // The placeholder is the composer's only label, so it must stand out from the box.
    void composerPlaceholderIsLegible()
    {
        Shown f;
        const QPalette palette = f.composer()->palette();
        const QColor text = palette.color(QPalette::PlaceholderText);
        const QColor box = palette.color(QPalette::Base);
        const double alpha = text.alphaF();
        // Blends the placeholder over the box by its alpha, as it is seen. Lightness 255 at alpha
        // 0.5 on a box of 30 gives 142.5, which is 112.5 above it. The difference is signed, so
        // the placeholder has to be lighter than the box.
        const double shown = alpha * text.lightness() + (1 - alpha) * box.lightness();
        QVERIFY2(shown - box.lightness() > 60, qPrintable(text.name(QColor::HexArgb) + QLatin1String(" on ") + box.name()));
    }

    void textBeyondTheLimitIsRefused()
    {
        Shown f;
        f.load({});
        f.composer()->setPlainText(QString(ChatChannel::MaxTextLength, QLatin1Char('a')));
        // Setting the text leaves the cursor at the start; at the end, the key press would append
        // the 501st character.
        f.composer()->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.composer(), QStringLiteral("b"));
        QCOMPARE(f.composer()->toPlainText().size(), ChatChannel::MaxTextLength);
        QVERIFY(showsText(f.view, QStringLiteral("500/500")));
        QVERIFY(f.composer()->height() <= ChatChannelView::ComposerMaxPx);
    }

    // The dialog stays while its request runs, Escape or not; after success the focus is
    // back on the moderation button of that message.
    void moderationReturnsFocus()
    {
        Shown f;
        f.load({ChatFixture::message(1), ChatFixture::message(2)});
        // Row 1 is message 2. The buttons are looked up once its row is current, and this same
        // button must have the focus at the end.
        f.focusRow(1);
        QToolButton *remove = findByName<QToolButton>(*f.list(), QStringLiteral("Delete message"));
        QVERIFY(remove && remove->isVisible());
        QCOMPARE(remove->toolTip(), QStringLiteral("Delete message"));
        QVERIFY(findByName<QToolButton>(*f.list(), QStringLiteral("Reply"))->isVisible());
        QVERIFY(findByName<QToolButton>(*f.list(), QStringLiteral("Heart reaction"))->isVisible());
        remove->click();

        auto *dialog = f.view.findChild<ModerationDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QWidget *reason = findByName(*dialog, QStringLiteral("Moderation reason"));
        // Focus reaches the field through the event loop, so this waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), reason);
        QPushButton *submit = findByName<QPushButton>(*dialog, QStringLiteral("Delete message"));
        QVERIFY(!submit->isEnabled());
        QTest::keyClicks(reason, QStringLiteral("spam"));
        submit->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QVERIFY(!findByName<QPushButton>(*dialog, QStringLiteral("Cancel"))->isEnabled());

        f.postCall(QStringLiteral("moderate"))->reply(500);
        QVERIFY(showsText(*dialog, QStringLiteral("Chat moderation failed.")));
        // After the failure the button works again with the reason still in place; nothing is
        // retyped.
        submit->click();
        f.postCall(QStringLiteral("moderate"))->reply(204);
        // Success removes the dialog object itself, not just from the screen, and that may take a
        // turn of the event loop.
        QTRY_VERIFY(!f.view.findChild<ModerationDialog *>());
        // The main window gets its focus back with the dialog gone; the moderation button has it.
        QCOMPARE(f.view.focusWidget(), remove);
        QVERIFY(!f.channel().moderationTarget());
    }

    void switchingDiscardsTheChannel()
    {
        Shown f;
        f.load({ChatFixture::message(1)});
        f.composer()->setPlainText(QStringLiteral("half typed"));
        // The new channel opens its own socket and the old one closes: two opened in all, one
        // alive. Draft and rows go as well, before the new snapshot is answered.
        findByName<QToolButton>(f.view, QStringLiteral("Global chat"))->click();
        QCOMPARE(f.sockets.aliveCount(), 1);
        QCOMPARE(f.sockets.openedCount(), 2);
        QCOMPARE(f.composer()->toPlainText(), QString());
        QCOMPARE(f.list()->accessibleName(), QStringLiteral("Global chat"));
        // The button says Global chat, but the server knows this channel as public.
        QCOMPARE(f.snapshotCall()->request.url.query(), QStringLiteral("channel=public"));
        QCOMPARE(f.list()->model()->rowCount(), 0);
    }
};

// Widgets need a full QApplication, unlike the channel's own tests.
QTEST_MAIN(ChatViewTest)
#include "tst_ChatView.moc"
