/*
 * Opens the signed-in window at its default size, goes from the server list to the longest server
 * panel, and checks that the console and its controls fit without scrolling. The list answer fills
 * the cards, a click on the first card requests that server's record, and the record fills the
 * panel. Layouts settle in the event loop, so the first measurements are polled with the QTRY
 * macros. The find bar is then opened over the settled panel, and the same measurements must come
 * out unchanged.
 */
#include "MainWindow.h"
#include "ProgramIdentity.h"
#include "SignedInFixture.h"
#include "Theme.h"
#include "WidgetLookup.h"
#include "Workspace.h"
#include "WorkspaceFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// The id is also the last part of the path the record is requested from, so it has to match the id
// in Record.
const QByteArray List = R"({"canManage":true,"servers":[
    {"id":"lobby-1","name":"Lobby","kind":"lobby","state":"online","lifecycle":"running"}]})";
// The longest instance panel: every row, players, and a failure line under the power buttons.
const QByteArray Record = R"({"id":"lobby-1","name":"Lobby","kind":"lobby","host":"10.0.0.2","port":25565,
    "state":"online","lifecycle":"running","onlinePlayers":2,"maxPlayers":20,"minecraftVersion":"1.21.1",
    "lastHeartbeat":"2024-03-01T09:05:07Z","provisioned":true,"canManage":true,"canAccessFiles":true,
    "canReadLogs":true,"fullConsole":true,"cpuPercent":12.5,"ramBytes":1048576,"ramLimitBytes":8589934592,
    "downloadBps":1000,"uploadBps":2000,"uptimeSeconds":600,"diskBytes":1048576,"fabricVersion":"0.16.5",
    "bridgeVersion":"2.4.0","failure":"Crashed once today",
    "players":[{"uuid":"a","name":"Ari"},{"uuid":"b","name":"Bo"}]})";

// Shown whole, not cut by the page's scroll area or the window's edge.
bool fullyShown(QWidget *widget)
{
    // The visible region leaves out what parent widgets clip. Its bounding rectangle equals the
    // widget's own when the visible part reaches all four edges, so a button with its last pixel
    // row cut off fails. A null widget counts as not shown.
    return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

} // namespace

class ServerDetailFitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Set before any window exists, because the style sheet's sizes are part of what is measured.
    void initTestCase() { qApp->setStyleSheet(Theme::styleSheet()); }

    void commandInputAndPowerButtonsShowAtTheDefaultSize()
    {
        SignedInFixture f({QStringLiteral("servers.read"), QStringLiteral("servers.manage")});
        MainWindow window(makeApplicationContext().window);
        window.attach(f.session, [&f](StaffSession &) { return new WorkspaceFrame(f.context); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The heights below depend on this size: 40 % of 900 is the 360 expected of the output.
        QCOMPARE(window.size(), QSize(1440, 900));
        window.findChild<WorkspaceFrame *>()->workspace().navigate(PageId::Servers);
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, List);
        auto *cards = findByName<QAbstractItemView>(window, QStringLiteral("Server directory"));
        // Item views take mouse events on their viewport, and visualRect is given in its
        // coordinates.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualRect(cards->model()->index(0, 0)).center());
        QTRY_VERIFY(f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1")));
        f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1"))->reply(200, Record);

        auto *output = findByName<QWidget>(window, QStringLiteral("Minecraft console output"));
        auto *input = findByName<QWidget>(window, QStringLiteral("Minecraft console command"));
        QTRY_COMPARE(output->height(), 360); // 40 % of the window
        // The layouts have settled once the input lies below the output area.
        QTRY_VERIFY(input->mapTo(&window, QPoint()).y() >= output->mapTo(&window, QPoint(0, output->height())).y());
        // Gives the accessible name of the first control that is not fully shown, or an empty
        // string when all fit, so a failed comparison names the culprit. Widgets are looked up on
        // each call, which lets it be polled.
        const auto firstCutOff = [&window] {
            for (const QString &name : {QStringLiteral("Minecraft console command"), QStringLiteral("Send"),
                                        QStringLiteral("Start"), QStringLiteral("Restart"), QStringLiteral("Stop")}) {
                if (!fullyShown(findByName<QWidget>(window, name)))
                    return name;
            }
            return QString();
        };
        // Finds the scroll area around the output. A maximum of 0 means its content fits the
        // height; 0 also comes back when no scroll area holds the output.
        const auto pageScrollRange = [&window, output] {
            for (QScrollArea *scroll : window.findChildren<QScrollArea *>()) {
                if (scroll->isAncestorOf(output))
                    return scroll->verticalScrollBar()->maximum();
            }
            return 0;
        };
        // Polled until everything fits. The scroll range is read once afterwards, when the layout
        // has come to rest.
        QTRY_COMPARE(firstCutOff(), QString());
        // Nothing to scroll, so the page does not compete with the console for the wheel.
        QCOMPARE(pageScrollRange(), 0);

        // The find bar takes no room of its own: nothing below the output moves.
        const int inputTop = input->mapTo(&window, QPoint()).y();
        // The find keys are tried with the focus in the output, as the shortcut is used from
        // there.
        output->setFocus(Qt::TabFocusReason);
        QTest::keySequence(output, QKeySequence::Find);
        auto *find = findByName<QWidget>(window, QStringLiteral("Find in console output"));
        QVERIFY(find);
        QTRY_VERIFY(find->isVisible() && fullyShown(find));
        // Lets any layout change caused by the bar take effect first; otherwise the old position
        // could be compared with itself.
        QCoreApplication::processEvents();
        QCOMPARE(input->mapTo(&window, QPoint()).y(), inputTop);
        QCOMPARE(firstCutOff(), QString());
        QCOMPARE(pageScrollRange(), 0);
    }
};

QTEST_MAIN(ServerDetailFitTest)
#include "tst_ServerDetailFit.moc"
