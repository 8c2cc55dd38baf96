/*
 * Drives the server directory view as a user or a screen reader would, with a scripted transport
 * and a manual clock in place of a real server and real time. Most tests build a ShownDirectory,
 * which shows the view and answers its list request, then find cards by accessible name and send
 * mouse or key events to them. Opening a card or advancing the clock causes further requests,
 * which stay pending until the test replies, so a reply has to come before the check that depends
 * on it. Cards are looked up through accessibility because a list may draw them without a widget
 * for each.
 */
#include "InfrastructureView.h"
#include "MetricTile.h"
#include "ServerDetailView.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// Both servers are online, but the second has a failed lifecycle and a null player count, so only
// its card has something to warn about.
const QByteArray List = R"({"canManage":true,"servers":[
    {"id":"lobby-1","name":"Lobby","kind":"lobby","state":"online","lifecycle":"running","onlinePlayers":3,"maxPlayers":20},
    {"id":"arena","name":"Arena","kind":"custom","state":"online","lifecycle":"failed","onlinePlayers":null}]})";

// Ids and names are numbered from 1, so the last card's name follows from the count: listOf(60)
// ends with "Server 60".
QByteArray listOf(int servers)
{
    QJsonArray array;
    for (int i = 1; i <= servers; ++i)
        array.append(QJsonObject{{"id", QStringLiteral("s%1").arg(i)}, {"name", QStringLiteral("Server %1").arg(i)},
                                 {"kind", "lobby"}, {"state", "online"}});
    return Reply::body({{"servers", array}});
}

// What assistive technology finds under root by that name: a card, whether it is a widget
// or drawn by a list.
QAccessibleInterface *accessible(QAccessibleInterface *root, const QString &name)
{
    // Depth first, so a match nested in an early child wins over one in a later sibling. Null
    // means that nothing under root fits.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child)
            continue;
        // A label may carry the same name as its card. Static text is passed over so that the
        // caller gets the card's rectangle and description, not the label's.
        if (child->text(QAccessible::Name) == name && child->role() != QAccessible::StaticText)
            return child;
        if (QAccessibleInterface *found = accessible(child, name))
            return found;
    }
    return nullptr;
}

QAccessibleInterface *card(QWidget &view, const QString &name)
{
    return accessible(QAccessible::queryAccessibleInterface(&view), name);
}

// Clicks the widget found on screen at the centre of the named element, since a drawn card has no
// widget to receive the event. The view must be shown and laid out first, because the position
// comes from the element's screen rectangle. A failed check returns from this helper only; the
// calling test runs on.
void click(QWidget &view, const QString &name)
{
    QAccessibleInterface *target = card(view, name);
    QVERIFY2(target, qPrintable(name));
    QWidget *under = QApplication::widgetAt(target->rect().center());
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(target->rect().center()));
}

struct ShownDirectory
{
    // The list request is pending once the view is shown, and is answered here, so a test starts
    // with its cards in place.
    explicit ShownDirectory(const QByteArray &list, QSize size = QSize(1200, 800))
        : view(f.context, QStringLiteral("servers"), {})
    {
        view.resize(size);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("window not exposed");
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, list);
        settle();
    }

    // Lets the delayed layouts of the list and its scroll area run.
    static void settle()
    {
        // Handling one event can post another, such as a further layout pass, so the queue is run
        // several times.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QAbstractScrollArea *scroll() { return view.findChild<QAbstractScrollArea *>(); }

    // Must stay declared before view, which is built from its context and has to be destroyed
    // first.
    SignedInFixture f;
    InfrastructureView view;
};

} // namespace

class InfrastructureViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void directoryOpensAServerAndComesBack()
    {
        ShownDirectory d(List);
        QAccessibleInterface *lobby = card(d.view, QStringLiteral("Lobby"));
        QAccessibleInterface *arena = card(d.view, QStringLiteral("Arena"));
        QVERIFY(lobby && arena);
        // The state is "online", so this text can only come from the failed lifecycle.
        QCOMPARE(arena->text(QAccessible::Description), QStringLiteral("Needs attention"));
        QVERIFY(lobby->rect().height() > 80);
        QCOMPARE(lobby->rect().top(), arena->rect().top()); // side by side
        QVERIFY(findByName<QPushButton>(d.view, QStringLiteral("Create server"))->isVisible());

        click(d.view, QStringLiteral("Lobby"));
        // Waits, as the detail view may appear only after the click has returned.
        QTRY_VERIFY(d.view.findChild<ServerDetailView *>());
        // While the detail is open, the cards must also be gone for assistive technology.
        QVERIFY(!card(d.view, QStringLiteral("Lobby")));
        QTest::mouseClick(findByName<QPushButton>(d.view, QStringLiteral("All servers")), Qt::LeftButton);
        // Checked without waiting: the detail view has to be gone by the time the click returns.
        QVERIFY(!d.view.findChild<ServerDetailView *>());
        QVERIFY(card(d.view, QStringLiteral("Lobby"))); // the last list, at once
    }

    // Two replies give a trend of two points. Reopening the same server has to begin again with
    // one, so no points outlive the screen.
    void detailTilesDrawTheirTrendUntilTheScreenCloses()
    {
        ShownDirectory d(List);
        // Matches the start of the name only, because the value follows it and changes with each
        // reply. Returns null if no tile fits.
        const auto cpuTile = [&d] {
            MetricTile *found = nullptr;
            for (MetricTile *tile : d.view.findChildren<MetricTile *>()) {
                if (tile->accessibleName().startsWith(QStringLiteral("CPU: ")))
                    found = tile;
            }
            return found;
        };
        // Includes the first detail reply, so one call leaves one point in the trend.
        const auto openLobby = [&d] {
            click(d.view, QStringLiteral("Lobby"));
            QTRY_VERIFY(d.view.findChild<ServerDetailView *>());
            d.f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1"))->reply(200, R"({"cpuPercent":10})");
        };
        openLobby();
        // The next detail request is sent only when its period is over; without this there would
        // be no second call to answer.
        d.f.clock.advance(ServerDetail::PeriodMs);
        d.f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1"))->reply(200, R"({"cpuPercent":30})");
        QCOMPARE(cpuTile()->trend().size(), 2);
        QCOMPARE(cpuTile()->trend().back().value, 30.0);

        QTest::mouseClick(findByName<QPushButton>(d.view, QStringLiteral("All servers")), Qt::LeftButton);
        // openLobby clicks at the card's screen position, so the list that has come back must be
        // laid out first.
        d.settle();
        openLobby();
        QCOMPARE(cpuTile()->trend().size(), 1);
    }

    void keyboardOpensTheFocusedCard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keyboardOpensTheFocusedCard()
    {
        QFETCH(int, key);
        ShownDirectory d(List);
        auto *grid = d.scroll();
        // Lobby comes first and one Right leads to Arena, so the test proves that the key opens
        // the current card, not simply the first.
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key(key));
        QTRY_VERIFY(d.view.findChild<ServerDetailView *>());
        QCOMPARE(d.f.transport.newest(QStringLiteral("/staff/game/servers/arena"))->path(),
                 QStringLiteral("/api/v1/staff/game/servers/arena"));
    }

    void focusedCardSurvivesAPoll()
    {
        ShownDirectory d(List);
        auto *grid = qobject_cast<QAbstractItemView *>(d.scroll());
        QVERIFY(grid);
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Right);
        // Long enough for the next list request to be pending.
        d.f.clock.advance(4000);
        d.f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, R"({"servers":[
            {"id":"new","name":"New"},{"id":"arena","name":"Arena"},{"id":"lobby-1","name":"Lobby"}]})");
        // Compared by name, because the poll puts a new server in front and moves Lobby behind
        // Arena.
        QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("Arena"));
    }

    void focusedCardShowsARingUnlikeHover()
    {
        ShownDirectory d(List);
        d.view.activateWindow();
        // A widget has keyboard focus only in the active window, so the ring could not be expected
        // without this.
        QVERIFY(QTest::qWaitForWindowActive(&d.view));
        auto *grid = qobject_cast<QAbstractItemView *>(d.scroll());
        const QRect lobby = grid->visualRect(grid->model()->index(0, 0));
        // Grabs the same rectangle each time, so the three images differ only by the card's state.
        const auto look = [&] { return grid->viewport()->grab(lobby).toImage(); };
        const QImage rest = look();
        QTest::mouseMove(grid->viewport(), lobby.center());
        const QImage hover = look();
        // The pointer leaves the card before it gets focus, or the hover look would mix into the
        // third image.
        QTest::mouseMove(grid->viewport(), lobby.bottomRight() + QPoint(4, 4)); // into the gap below
        grid->setFocus(Qt::TabFocusReason);
        const QImage focused = look();
        QVERIFY(hover != rest);
        QVERIFY(focused != rest);
        QVERIFY(focused != hover);
    }

    void scrollRangeEndsAtTheLastCard_data()
    {
        QTest::addColumn<int>("servers");
        QTest::addColumn<bool>("scrolls");
        // At the default size of 1200 by 800, 8 cards need no scroll bar and 60 do.
        QTest::newRow("all fit") << 8 << false;
        QTest::newRow("more than fit") << 60 << true;
    }
    void scrollRangeEndsAtTheLastCard()
    {
        QFETCH(int, servers);
        ShownDirectory d(listOf(servers));
        QAbstractScrollArea *scroll = d.scroll();
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QTEST(bar->isVisible(), "scrolls");
        bar->setValue(bar->maximum());
        ShownDirectory::settle();

        QAccessibleInterface *last = card(d.view, QStringLiteral("Server %1").arg(servers));
        QVERIFY(last);
        // Accessible rectangles are in screen coordinates, so the viewport is mapped to them
        // before the two are compared.
        const QRect viewport(scroll->viewport()->mapToGlobal(QPoint()), scroll->viewport()->size());
        QVERIFY2(viewport.contains(last->rect()), "the last card is in view at the end of the range");
        // Below it at most the gap between two rows of cards.
        QVERIFY(viewport.bottom() - last->rect().bottom() <= 16 || !bar->isVisible());
    }

    void failedListShowsTheErrorInPlaceOfTheCards()
    {
        // Builds the view directly, since ShownDirectory would answer the list with a success.
        SignedInFixture f;
        InfrastructureView view(f.context, QStringLiteral("servers"), {});
        view.show();
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(403, R"({"error":"<b>Not</b> allowed here"})");
        auto *error = findByName<QLabel>(view, QStringLiteral("<b>Not</b> allowed here"));
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->textFormat(), Qt::PlainText); // the server's words, shown as they are
        // The button exists but stays hidden: the refused reply brought no permission to manage
        // servers.
        QVERIFY(!findByName<QPushButton>(view, QStringLiteral("Create server"))->isVisible());
        // This one does not depend on a loaded list.
        QVERIFY(findByName<QPushButton>(view, QStringLiteral("Tarnhol Core"))->isVisible());
    }
};

QTEST_MAIN(InfrastructureViewTest)
#include "tst_InfrastructureView.moc"
