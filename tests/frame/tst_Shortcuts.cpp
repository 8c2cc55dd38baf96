/*
 * Presses keys in the real signed-in window and checks what each one changes: the page, the
 * refresh counter, the focus, or an open dialog or palette. ShownFrame puts the frame into a
 * window and sends keys to whatever has the focus, so each test first waits for the window to
 * become active and then places the focus. Data comes from scripted answers, which a page must
 * have asked for before they can be given. The palette's search also waits on the hand-moved
 * clock.
 */
#include "CommandPaletteView.h"
#include "InfrastructureView.h"
#include "MainWindow.h"
#include "NavButton.h"
#include "PlayersView.h"
#include "ProgramIdentity.h"
#include "ServerDirectory.h"
#include "ShortcutsDialog.h"
#include "SignedInFixture.h"
#include "TicketQueue.h"
#include "TicketsView.h"
#include "WidgetLookup.h"
#include "Workspace.h"
#include "WorkspaceFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// survival-1 comes second, so a palette test that ends on it cannot pass by merely taking the
// first server.
const QByteArray Servers = R"({"canManage":false,"servers":[
    {"id":"lobby-1","name":"Lobby","kind":"lobby","state":"online","lifecycle":"running"},
    {"id":"survival-1","name":"Survival","kind":"survival","state":"online","lifecycle":"running"}]})";
// The accented player name is what the palette test finds by typing "elodie", without the accent
// or the capital.
const QByteArray Tickets = R"({"items":[
    {"id":"T-7","subject":"Cannot join the lobby","player":"Élodie","status":"OPEN","priority":"HIGH"}]})";

// The frame in the program's window, signed in, with the API check answered.
struct ShownFrame
{
    // The factory keeps a reference to the fixture and the frame uses its context, so the fixture
    // has to outlive this object. The tests get that by declaring the fixture first.
    explicit ShownFrame(SignedInFixture &f) : window(makeApplicationContext().window)
    {
        window.attach(f.session, [&f](StaffSession &) { return new WorkspaceFrame(f.context); });
        window.show();
        // Activation is up to the window system and may come later, hence the qWaitForWindowActive
        // in each test before any key is pressed.
        window.activateWindow();
        // Relies on attach having already built the frame. It is one of the window's children and
        // goes with the window, so this pointer does not own it.
        frame = window.findChild<WorkspaceFrame *>();
    }
    // Keys go where a user's would: to the focused control, else the window. A user's
    // key comes after the event loop has shown what the last one opened.
    void press(const QKeySequence &keys)
    {
        QCoreApplication::processEvents();
        // With nothing focused, the window itself gets the keys, so window-wide shortcuts can
        // still be tried.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keySequence(target, keys);
    }
    Workspace &workspace() const { return frame->workspace(); }
    QWidget *focus() const { return QApplication::focusWidget(); }

    MainWindow window;
    WorkspaceFrame *frame = nullptr;
};

// What a single key press may lead to. Page change, refresh counter and shortcuts dialog are
// compared for every row, whatever its outcome, so an unwanted extra effect fails as well.
enum class Outcome { Nothing, Page, FrameRefresh, PageRefresh, Focus, Shortcuts };

} // namespace

class ShortcutsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysOnEachPage_data()
    {
        QTest::addColumn<PageId>("page");
        QTest::addColumn<QString>("focusFirst");   // a control's accessible name; empty: a navigation button
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<Outcome>("outcome");
        // For a PageRefresh row this holds the request path that has to be asked for again. It
        // stays empty where the outcome needs no detail.
        QTest::addColumn<QString>("detail");        // the page, or the field that takes the focus

        const QKeySequence ctrlF(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Ctrl+1 from Boards") << PageId::Boards << "" << QKeySequence(Qt::CTRL | Qt::Key_1)
                                            << Outcome::Page << "Dashboard";
        // Page shortcuts have to work from inside a text field too, where they must not be taken
        // as typing.
        QTest::newRow("Ctrl+3, typing in the header") << PageId::Dashboard << "Filter visible data..."
                                                      << QKeySequence(Qt::CTRL | Qt::Key_3) << Outcome::Page
                                                      << "Servers";
        // The number is a position in the navigation, which changes with the permissions: here
        // Ctrl+9 is Reports, while the permissions in dialogListsEveryShortcutAndToolTipsNameThem
        // make it Recruitments.
        QTest::newRow("Ctrl+9 is the ninth page") << PageId::Dashboard << "" << QKeySequence(Qt::CTRL | Qt::Key_9)
                                                  << Outcome::Page << "Reports";
        QTest::newRow("F5 on Boards") << PageId::Boards << "" << QKeySequence(Qt::Key_F5) << Outcome::FrameRefresh
                                      << "";
        QTest::newRow("Ctrl+R on Players") << PageId::Players << "" << QKeySequence(Qt::CTRL | Qt::Key_R)
                                           << Outcome::FrameRefresh << "";
        // News reloads by its own button, so its request count goes up by one and the frame's
        // refresh counter stays put. On Boards the same key raises the counter instead.
        QTest::newRow("F5 on News: its own Refresh") << PageId::News << "" << QKeySequence(Qt::Key_F5)
                                                     << Outcome::PageRefresh << "/news";
        QTest::newRow("F5 on Chat: no Refresh") << PageId::Chat << "" << QKeySequence(Qt::Key_F5) << Outcome::Nothing
                                                << "";
        QTest::newRow("Ctrl+F on Ticket") << PageId::Ticket << "" << ctrlF << Outcome::Focus << "Search tickets";
        QTest::newRow("Ctrl+F on Reports") << PageId::Reports << "" << ctrlF << Outcome::Focus << "Search reports";
        QTest::newRow("Ctrl+F on Boards") << PageId::Boards << "" << ctrlF << Outcome::Focus << "Search tasks";
        QTest::newRow("Ctrl+F on Players") << PageId::Players << "" << ctrlF << Outcome::Focus
                                           << "Search username, account ID or authorized email";
        QTest::newRow("Ctrl+F on News") << PageId::News << "" << ctrlF << Outcome::Focus << "Search";
        // Analytics takes the header's field, whereas Chat below gets no field at all and the
        // focus must not move.
        QTest::newRow("Ctrl+F on Analytics: the header") << PageId::Analytics << "" << ctrlF << Outcome::Focus
                                                         << "Filter visible data...";
        QTest::newRow("Ctrl+F on Chat: no field") << PageId::Chat << "" << ctrlF << Outcome::Nothing << "";
        QTest::newRow("? on a button") << PageId::Dashboard << "" << QKeySequence(Qt::Key_Question)
                                       << Outcome::Shortcuts << "";
        // In a text field the question mark is ordinary text, so it must not open the dialog. F1
        // types nothing and opens it from a field as well.
        QTest::newRow("? in a text field") << PageId::Dashboard << "Filter visible data..."
                                           << QKeySequence(Qt::Key_Question) << Outcome::Nothing << "";
        QTest::newRow("F1 in a text field") << PageId::Ticket << "Search tickets" << QKeySequence(Qt::Key_F1)
                                            << Outcome::Shortcuts << "";
        QTest::newRow("Escape on the directory") << PageId::Servers << "" << QKeySequence(Qt::Key_Escape)
                                                 << Outcome::Nothing << "";
    }
    void keysOnEachPage()
    {
        QFETCH(PageId, page);
        QFETCH(QString, focusFirst);
        QFETCH(QKeySequence, keys);
        QFETCH(Outcome, outcome);
        QFETCH(QString, detail);
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.workspace().navigate(page);
        // The lookup and the focus come after the navigation, since the named control may belong
        // to the page just opened. A navigation button stands for a focus that takes no typing.
        QWidget *start = focusFirst.isEmpty()
                             ? shown.frame->findChild<NavButton *>()
                             : findByName<QWidget>(*shown.frame, focusFirst);
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        // Both counts are taken just before the key, so loads caused by opening the page are not
        // mistaken for its effect.
        const int counter = shown.workspace().refreshCounter();
        const int pageLoads = detail.startsWith(QLatin1Char('/')) ? f.transport.requestCount(detail) : 0;

        shown.press(keys);

        // Compares two truth values, which checks both directions: the page must change for a Page
        // row and must stay for every other row.
        QCOMPARE(shown.workspace().page() != page, outcome == Outcome::Page);
        QCOMPARE(shown.workspace().refreshCounter() - counter, outcome == Outcome::FrameRefresh ? 1 : 0);
        QCOMPARE(shown.frame->shortcutsDialog() != nullptr, outcome == Outcome::Shortcuts);
        switch (outcome) {
        case Outcome::Page:
            QCOMPARE(shown.workspace().pageInfo().name, detail);
            break;
        case Outcome::PageRefresh:
            QCOMPARE(f.transport.requestCount(detail), pageLoads + 1);
            break;
        case Outcome::Focus:
            QCOMPARE(shown.focus()->accessibleName(), detail);
            break;
        // No effect also means that the focus is still on the control it was placed on.
        case Outcome::Nothing:
            QCOMPARE(shown.focus(), start);
            break;
        case Outcome::FrameRefresh:
        case Outcome::Shortcuts:
            break;
        }
        // Being ignored as a shortcut is not enough: the character has to arrive in the field. The
        // cast holds because the row with this key and outcome starts in a line edit.
        if (keys == QKeySequence(Qt::Key_Question) && outcome == Outcome::Nothing)
            QCOMPARE(qobject_cast<QLineEdit *>(start)->text(), QStringLiteral("?"));
    }

    void escapeLeavesAServerThenClosesTheMenu()
    {
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.workspace().navigate(PageId::Servers);
        // The list has to be answered before lobby-1 can be selected.
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, Servers);
        auto *view = qobject_cast<InfrastructureView *>(shown.frame->page());
        view->directory()->select(QStringLiteral("lobby-1"));
        auto *allServers = findByName<QPushButton>(*shown.frame, QStringLiteral("All servers"));
        QCOMPARE(allServers->toolTip(), QStringLiteral("All servers (Esc)"));
        // The focus sits in the header, outside the page, so Escape has to reach the page from
        // there.
        findByName<QWidget>(*shown.frame, QStringLiteral("Filter visible data..."))->setFocus();

        shown.press(QKeySequence(Qt::Key_Escape));
        // Escape goes back one step, from the server to the directory, and leaves the page itself
        // open.
        QCOMPARE(view->directory()->screen(), ServerDirectory::Screen::Directory);
        QCOMPARE(shown.workspace().page(), PageId::Servers);

        shown.workspace().toggleAccountMenu();
        shown.press(QKeySequence(Qt::Key_Escape));
        QVERIFY(!shown.workspace().isAccountMenuOpen());
    }

    void dialogListsEveryShortcutAndToolTipsNameThem()
    {
        // These permissions put Releases in fourth place and leave Players without a shortcut, so
        // a tool tip with keys and one without can both be checked.
        SignedInFixture f({QStringLiteral("servers.read"), QStringLiteral("releases.manage")});
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QCOMPARE(findByName<NavButton>(*shown.frame, QStringLiteral("Releases"))->toolTip(),
                 QStringLiteral("Releases (Ctrl+4)"));
        QVERIFY(findByName<NavButton>(*shown.frame, QStringLiteral("Players"))->toolTip().isEmpty());
        auto *refresh = findByName<QPushButton>(*shown.frame, QStringLiteral("Refresh"));
        auto *filter = findByName<QLineEdit>(*shown.frame, QStringLiteral("Filter visible data..."));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh (F5, Ctrl+R)"));
        // On the Dashboard the header's field owns Ctrl+F and says so. On Ticket the hint has to
        // leave it and show on the page's search field instead, so that no tool tip names keys
        // that act elsewhere.
        QCOMPARE(filter->toolTip(), QStringLiteral("Filter visible data... (Ctrl+F)"));
        // Where the page has its own, the keys move to it.
        shown.workspace().navigate(PageId::Ticket);
        QVERIFY(filter->toolTip().isEmpty());
        // Besides testing the keys, this puts the focus in the ticket search, the place it has to
        // return to when the dialog closes.
        shown.press(QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(findByName<QLineEdit>(*shown.frame, QStringLiteral("Search tickets"))->toolTip(),
                 QStringLiteral("Search tickets (Ctrl+F)"));

        shown.press(QKeySequence(Qt::Key_F1));
        ShortcutsDialog *dialog = shown.frame->shortcutsDialog();
        QVERIFY(dialog && dialog->isVisible());
        // Rows are found by accessible name, some by their keys and some by their text. The name
        // is also the failure message, so a missing row is identified.
        for (const char *row : {"Ctrl+1", "Open Dashboard", "Ctrl+9", "Open Recruitments", "F5, Ctrl+R", "Ctrl+F",
                                "Ctrl+K", "Esc", "F1, ?"})
            QVERIFY2(findByName<QWidget>(*dialog, QString::fromUtf8(row)), row);
        // The focus moves into the dialog, so the Escape that follows is sent to it and not to the
        // page.
        QCOMPARE(shown.focus(), dialog->closeButton());
        shown.press(QKeySequence(Qt::Key_Escape));
        QVERIFY(!shown.frame->shortcutsDialog());
        // Closing gives the focus back to the field that had it before F1.
        QCOMPARE(shown.focus()->accessibleName(), QStringLiteral("Search tickets"));
    }

    // Every kind of choice, reached from the keyboard alone.
    void paletteOpensWhatIsChosen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<PageId>("page");
        // Each row types part of a name or another spelling of it, so the palette has to match
        // more loosely than by equality.
        QTest::newRow("page") << "recru" << PageId::Recruitments;
        QTest::newRow("server") << "survi" << PageId::Servers;
        QTest::newRow("player") << "mira" << PageId::Players;
        QTest::newRow("ticket") << "elodie" << PageId::Ticket;
    }
    void paletteOpensWhatIsChosen()
    {
        QFETCH(QString, typed);
        QFETCH(PageId, page);
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        // The lists the palette offers are those the pages last loaded.
        shown.workspace().navigate(PageId::Servers);
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, Servers);
        shown.workspace().navigate(PageId::Ticket);
        f.transport.pending(QStringLiteral("/cases/tickets"))->reply(200, Tickets);
        // Boards is none of the pages expected in the table, so every row has to change the page
        // to pass.
        shown.workspace().navigate(PageId::Boards);

        shown.press(QKeySequence(Qt::CTRL | Qt::Key_K));
        CommandPaletteView *palette = shown.frame->palette();
        QVERIFY(palette && palette->isVisible());
        QCOMPARE(shown.focus(), palette->field());
        QTest::keyClicks(palette->field(), typed);
        // The player search is held back for this delay after typing. Without the clock step it
        // would not be sent and "mira" would find nobody.
        f.clock.advance(CommandPalette::SearchDelayMs);
        // Answered whenever a search is open, whichever row runs. The answer holds Mira whatever
        // was typed, so a search sent for another row must not displace the choice that row
        // expects.
        if (ScriptedCall *search = f.transport.pending(QStringLiteral("/staff/players")))
            search->reply(200, R"({"players":[{"id":"acc-9","name":"Mira"}]})");
        shown.press(QKeySequence(Qt::Key_Return));

        QCOMPARE(shown.workspace().page(), page);
        // Choosing closes the palette, after which the frame returns null for it.
        QVERIFY(!shown.frame->palette());
        // The keyboard goes on in what was opened, not on the page the palette was opened over.
        QCoreApplication::processEvents();
        QVERIFY(shown.focus() && shown.frame->page()->isAncestorOf(shown.focus()));
        // The cast gives null for the other pages, so each of these three checks runs just for the
        // row that opens its page.
        if (auto *servers = qobject_cast<InfrastructureView *>(shown.frame->page()))
            QCOMPARE(servers->directory()->selectedId(), QStringLiteral("survival-1"));
        if (auto *players = qobject_cast<PlayersView *>(shown.frame->page())) {
            QCOMPARE(players->page().selectedId(), QStringLiteral("acc-9"));
            // Searched by the name, so the profile finds its account in the list.
            QCOMPARE(players->page().searchTerm(), QStringLiteral("Mira"));
        }
        if (auto *tickets = qobject_cast<TicketsView *>(shown.frame->page()))
            QCOMPARE(tickets->queue().selectedId(), QStringLiteral("T-7"));
    }

    void paletteKeysAndNoRequestForPages()
    {
        SignedInFixture f;
        ShownFrame shown(f);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        shown.workspace().navigate(PageId::Analytics);
        // Counted over all paths once the page is open, so any request made by the palette would
        // show.
        const int before = f.transport.requests().size();
        // Also from inside a text field, which has uses of its own for some Ctrl keys.
        findByName<QWidget>(*shown.frame, QStringLiteral("Filter visible data..."))->setFocus();
        shown.press(QKeySequence(Qt::CTRL | Qt::Key_K));
        QVERIFY(shown.frame->palette());
        QTest::keyClicks(shown.frame->palette()->field(), QStringLiteral("da"));
        // Twice the search delay passes, yet the two letters "da" send nothing, unlike the longer
        // "mira" in the test above.
        f.clock.advance(CommandPalette::SearchDelayMs * 2);
        QCOMPARE(f.transport.requests().size(), before);
        // Sent straight to the field: Escape closes the palette there and leaves the page
        // underneath as it was.
        QTest::keyClick(shown.frame->palette()->field(), Qt::Key_Escape);
        QVERIFY(!shown.frame->palette());
        QCOMPARE(shown.workspace().page(), PageId::Analytics);

        // Up and Down move through the choices while the keys stay in the field.
        shown.press(QKeySequence(Qt::CTRL | Qt::Key_K));
        // The palette is fetched from the frame again, because closing it ended the one used
        // before.
        QTest::keyClicks(shown.frame->palette()->field(), QStringLiteral("re"));
        QTest::keyClick(shown.frame->palette()->field(), Qt::Key_Down);
        QTest::keyClick(shown.frame->palette()->field(), Qt::Key_Down);
        // Two steps down and one up leave the choice one below where it began, which shows that
        // both directions work.
        QTest::keyClick(shown.frame->palette()->field(), Qt::Key_Up);
        // Tab would normally move the focus on. Here it has to stay in the field, so that Return
        // still opens the marked choice, Reports.
        QTest::keyClick(shown.frame->palette()->field(), Qt::Key_Tab);
        QCOMPARE(shown.focus(), shown.frame->palette()->field());
        QTest::keyClick(shown.frame->palette()->field(), Qt::Key_Return);
        QCOMPARE(shown.workspace().page(), PageId::Reports);
    }
};

QTEST_MAIN(ShortcutsTest)
#include "tst_Shortcuts.moc"
