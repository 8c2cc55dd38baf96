/*
 * Checks the console panel as shown in a real window: scrolling and following, what assistive
 * technology reads, the command field and the search bar. Replies reach the ServerConsole behind
 * the panel through the scripted transport, and the tests then look at the widgets; keys and
 * clicks go the other way, and the tests look at the console or at the request it sent. The
 * fixture answers the server detail before it builds the panel, so the console may read output
 * from the start. Numbered output lines make it possible to tell which text is in view after lines
 * are added or dropped.
 */
#include "ConsoleOutputView.h"
#include "ConsoleSearch.h"
#include "SignedInFixture.h"
#include "ServerConsole.h"
#include "ServerConsolePanel.h"
#include "ServerDetail.h"
#include "WidgetLookup.h"

#include <QAccessible>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The end is not included: lines(100, 400) gives 300 lines, from 100 to 399.
QString lines(int from, int to)
{
    QString text;
    for (int i = from; i < to; ++i)
        text += QStringLiteral("line %1 of the console\n").arg(i);
    return text;
}

// The stream stays the same throughout, so a reply is appended when its start equals the previous
// end, and put in front when its end equals the held start.
QByteArray snapshot(qint64 start, qint64 end, const QString &output)
{
    return Reply::ConsoleRead{QStringLiteral("s1"), start, end, output}.toJson();
}

struct Fixture : SignedInFixture
{
    Fixture() : SignedInFixture({QStringLiteral("servers.manage")})
    {
        detail = new ServerDetail(context, QStringLiteral("lobby-1"), &window);
        // Has to be answered before the panel is built: it grants access to the logs, without
        // which no console read would be pending.
        transport.pending(QStringLiteral("/lobby-1"))->reply(200, R"({"canReadLogs":true,"fullConsole":true})");
        window.resize(900, 900);
        panel = new ServerConsolePanel(*detail, &window);
        panel->resize(880, 880);
        window.show();
    }

    ScriptedCall *read() { return transport.pending(QStringLiteral("/console")); }

    // Parent of detail and panel, and so their owner. As a member it is destroyed before the base
    // class, whose context both were built from.
    QWidget window;
    ServerDetail *detail;
    ServerConsolePanel *panel;
};

} // namespace

class ServerConsolePanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scrollingFollowsAndEarlierOutputStaysInPlace()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        ConsoleOutputView *output = f.panel->outputView();
        QCOMPARE(output->accessibleName(), QStringLiteral("Minecraft console output"));
        // The window is 900 high, and 900 × 0.4 is 360.
        QCOMPARE(output->height(), 360); // 40 % of the window

        f.read()->reply(200, snapshot(5000, 6000, lines(100, 400)));
        QCOMPARE(output->distanceFromBottom(), 0);
        auto *follow = findByName<QCheckBox>(*f.panel, QStringLiteral("Follow output"));
        QVERIFY(follow->isChecked());

        output->setFocus();
        // Moving away from the end with a key is enough to clear the check box.
        QTest::keyClick(output, Qt::Key_PageUp);
        QVERIFY(output->distanceFromBottom() > 32);
        QVERIFY(!follow->isChecked());
        f.clock.advance(ServerConsole::OutputPeriodMs);
        // Taken before the reply, to compare with the position after ten lines have been added at
        // the end.
        const qint64 top = output->topRow();
        f.read()->reply(200, snapshot(6000, 6100, lines(400, 410)));
        QCOMPARE(output->topRow(), top); // not following: the view stays

        const int topLine = output->firstVisibleLine();
        QTest::mouseClick(findByName<QPushButton>(*f.panel, QStringLiteral("Load earlier output")), Qt::LeftButton);
        f.transport.newest(QStringLiteral("/console"))->reply(200, snapshot(4000, 5000, lines(0, 100)));
        // One hundred lines now stand in front, so the same text has an index higher by 100.
        QCOMPARE(output->firstVisibleLine(), topLine + 100);

        // Ticking the box again goes to the end at once, without waiting for new output.
        QTest::mouseClick(follow, Qt::LeftButton);
        QVERIFY(follow->isChecked());
        QCOMPARE(output->distanceFromBottom(), 0);
    }

    void waitingTextsReachAssistiveTechnology()
    {
        Fixture f;
        QAccessibleInterface *output = QAccessible::queryAccessibleInterface(f.panel->outputView());
        QCOMPARE(output->text(QAccessible::Name), QStringLiteral("Minecraft console output"));
        QCOMPARE(output->text(QAccessible::Description), QStringLiteral("Waiting for the Minecraft console connection…"));
        // Connected, but with no text yet: the description changes even though the output stays
        // empty.
        f.read()->reply(200, snapshot(0, 0, QString()));
        QCOMPARE(output->text(QAccessible::Description), QStringLiteral("Waiting for Minecraft output…"));
        f.clock.advance(ServerConsole::OutputPeriodMs);
        f.read()->reply(200, snapshot(0, 10, lines(0, 1)));
        // The line has 21 characters; a request up to 22 returns it without a line break.
        QCOMPARE(output->textInterface()->text(0, 22), QStringLiteral("line 0 of the console"));
    }

    // Past the limit the oldest lines go while the lines in view stay in view.
    void outputPastTheLimitKeepsTheViewInPlace()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        ConsoleOutputView *output = f.panel->outputView();
        const int limit = ConsoleLineStore::DefaultMaxLines;
        // Blank lines fill the store up to the last hundred, so it is exactly full and every
        // further line pushes one out.
        f.read()->reply(200, snapshot(1000, 2000, QString(limit - 100, u'\n') + lines(0, 100)));
        output->setFocus();
        QTest::keyClick(output, Qt::Key_PageUp);
        // A reference to the live store, so the checks below see it after the drop.
        const ConsoleLineStore &held = f.panel->console().display();
        const QString topText = held.rawLine(output->firstVisibleLine());
        // The view has to begin on a numbered line. Blank lines are all alike and would hide a
        // shift.
        QVERIFY(topText.startsWith(QStringLiteral("line ")));

        f.clock.advance(ServerConsole::OutputPeriodMs);
        // Thirty lines come in and thirty go out at the front. The index of the top line changes,
        // its text must not.
        f.read()->reply(200, snapshot(2000, 2100, lines(100, 130)));
        QCOMPARE(held.lineCount(), limit + 1);
        QCOMPARE(held.rawLine(output->firstVisibleLine()), topText);
        // Dropped lines count as no longer retained, so nothing can be put in front of the text
        // any more.
        QVERIFY(!findByName<QPushButton>(*f.panel, QStringLiteral("Load earlier output"))->isEnabled());
    }

    void commandFormTakesAtMost250Characters()
    {
        Fixture f;
        f.read()->reply(200, snapshot(0, 10, lines(0, 1)));
        auto *input = findByName<QLineEdit>(*f.panel, QStringLiteral("Minecraft console command"));
        auto *send = findByName<QPushButton>(*f.panel, QStringLiteral("Send"));
        QVERIFY(input->isEnabled());
        QVERIFY(!send->isEnabled());
        // Ten characters too many. The field and the console must both stop at 250, or they would
        // disagree about what is sent.
        QTest::keyClicks(input, QString(260, QLatin1Char('a')));
        QCOMPARE(input->text().size(), 250);
        QCOMPARE(f.panel->console().commandText().size(), 250);
        QVERIFY(send->isEnabled());
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(f.transport.pending(QStringLiteral("/console/commands")));
    }

    void upAndDownRecallSentCommands()
    {
        Fixture f;
        f.read()->reply(200, snapshot(0, 10, lines(0, 1)));
        auto *input = findByName<QLineEdit>(*f.panel, QStringLiteral("Minecraft console command"));
        QTest::keyClicks(input, QStringLiteral("say one"));
        QTest::keyClick(input, Qt::Key_Return);
        f.transport.pending(QStringLiteral("/console/commands"))->reply(200, R"({"id":"c1"})");
        // Ends the wait for the command. The status read is pending as soon as the send has been
        // answered.
        f.transport.pending(QStringLiteral("/console/commands/c1"))->reply(200, R"({"status":"sent"})");
        QVERIFY(input->text().isEmpty());

        QTest::keyClicks(input, QStringLiteral("say t"));
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("say one"));
        // The cursor goes behind the recalled text, 7 characters here, so typing continues it.
        QCOMPARE(input->cursorPosition(), 7);
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(input->text(), QStringLiteral("say t"));
        // Recalled text and the restored draft have to reach the console as well, since that is
        // what a send uses.
        QCOMPARE(f.panel->console().commandText(), QStringLiteral("say t"));
    }

    void ctrlFInTheOutputFindsAndEscapeCloses()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.read()->reply(200, snapshot(0, 100, lines(0, 300)));
        ConsoleOutputView *output = f.panel->outputView();
        auto *field = findByName<QLineEdit>(*f.panel, QStringLiteral("Find in console output"));
        QVERIFY(!field->isVisible());

        // The key is sent to the output, so the output needs the focus; Escape later gives it
        // back.
        output->setFocus();
        QTest::keyClick(output, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(field->isVisible());
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("LINE 12 "));
        // The search runs from the clock, not within the key press; advancing by 0 runs what is
        // already due.
        f.clock.advance(0);
        QVERIFY(findByName<QLabel>(*f.panel, QStringLiteral("1 of 1")));
        // Taken to the match, away from the end, so following stops.
        QVERIFY(output->firstVisibleLine() <= 12 && output->lastVisibleLine() >= 12);
        QVERIFY(!findByName<QCheckBox>(*f.panel, QStringLiteral("Follow output"))->isChecked());

        // The output has "line" in small letters, so the same text now finds nothing.
        QTest::mouseClick(findByName<QPushButton>(*f.panel, QStringLiteral("Match case")), Qt::LeftButton);
        f.clock.advance(0);
        QVERIFY(findByName<QLabel>(*f.panel, QStringLiteral("No matches")));

        // Puts the focus back in the field after the click on the button, as Escape is pressed
        // there.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->isVisible());
        QVERIFY(output->hasFocus());
        // Closing also clears the search text in the console, not just the field on screen.
        QVERIFY(f.panel->console().search().text().isEmpty());
    }
};

QTEST_MAIN(ServerConsolePanelTest)
#include "tst_ServerConsolePanel.moc"
