/*
 * Builds the signed-in window once and afterwards keeps it in step with the workspace. User
 * actions go to the workspace, whose pageChanged replaces the page widget and whose changed
 * redraws the surrounding texts, status and toast. One page exists at a time; it is built on
 * arrival and deleted on leaving, so what must outlast it, such as the servers and tickets for the
 * palette, is handed to the workspace. The command palette and the shortcuts dialog lie over the
 * frame, at most one at a time, and the shortcut map reaches the frame through the functions lent
 * to it.
 */
#include "WorkspaceFrame.h"

#include "AnalyticsPage.h"
#include "BoardView.h"
#include "ChatView.h"
#include "CommandPaletteView.h"
#include "DashboardView.h"
#include "Icons.h"
#include "InfrastructureView.h"
#include "NewsView.h"
#include "ReleaseDesk.h"
#include "ReleasesView.h"
#include "LiveStatus.h"
#include "NavButton.h"
#include "PlayersView.h"
#include "RecruitmentView.h"
#include "NoticesWidget.h"
#include "ReportsView.h"
#include "ServerDirectory.h"
#include "ShortcutsDialog.h"
#include "Sidebar.h"
#include "SettingsPage.h"
#include "StaffUsersView.h"
#include "StyledButton.h"
#include "Theme.h"
#include "TicketQueue.h"
#include "TicketsView.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The radius is half of the fixed side, 4 of 8 pixels, which turns the square label into a circle.
QLabel *dot(const QColor &colour)
{
    auto *result = new QLabel;
    result->setObjectName(QStringLiteral("Dot"));
    result->setFixedSize(8, 8);
    result->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    return result;
}

QLabel *iconLabel(const QString &name, const QColor &colour)
{
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(name, 14, colour, 2.0));
    return icon;
}

} // namespace

// The workspace comes first because the sidebar takes a reference to it. The order in the body
// matters as well: the header and heading create widgets that the shortcut map is given, and the
// first page needs the map.
WorkspaceFrame::WorkspaceFrame(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_workspace(new Workspace(context, this)),
      m_sidebar(new Sidebar(*m_workspace))
{
    setObjectName(QStringLiteral("WorkspaceFrame"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(header());
    auto *pageArea = new QWidget;
    pageArea->setObjectName(QStringLiteral("PageArea"));
    m_pageArea = new QVBoxLayout(pageArea);
    m_pageArea->setSpacing(16);
    m_pageArea->addWidget(pageHeading());
    column->addWidget(pageArea, 1);
    column->addWidget(footer());
    layout->addLayout(column, 1);

    // A child of the frame but in no layout, so it floats over the content and has to be placed by
    // hand.
    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("Toast"));
    m_toast->setAccessibleDescription(tr("Status"));
    m_toast->hide();

    // The two widget pointers are copied here, so the search field and the refresh button must
    // already exist. The page is lent as a function instead, because its pointer changes with each
    // page switch.
    ShortcutMap::Frame lent;
    lent.frame = this;
    lent.refresh = m_refresh;
    lent.filter = m_search;
    lent.page = [this] { return m_page; };
    lent.navigationButton = [this](PageId page) { return m_sidebar->button(page); };
    lent.overlay = [this] { return overlay(); };
    lent.show = [this](ShortcutMap::Overlay overlay) { showOverlay(overlay); };
    lent.closeMenu = [this] { return m_sidebar->closeAccountMenu(); };
    m_shortcuts = new ShortcutMap(*m_workspace, std::move(lent), this);

    connect(m_workspace, &Workspace::changed, this, &WorkspaceFrame::render);
    connect(m_workspace, &Workspace::pageChanged, this, &WorkspaceFrame::showPage);
    // The workspace starts on its first page without a signal, so that page is built by a direct
    // call.
    showPage();
}

QWidget *WorkspaceFrame::header()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("HeaderBar"));
    bar->setFixedHeight(61);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 0, 16, 0);
    layout->setSpacing(10);

    auto *crumbRoot = new QLabel(tr("Workspace"));
    crumbRoot->setObjectName(QStringLiteral("MutedText"));
    auto *slash = new QLabel(QStringLiteral("/"));
    slash->setObjectName(QStringLiteral("DimText"));
    m_breadcrumbPage = new QLabel;
    m_breadcrumbPage->setObjectName(QStringLiteral("StrongText"));
    layout->addWidget(crumbRoot);
    layout->addWidget(slash);
    layout->addWidget(m_breadcrumbPage);
    layout->addStretch();

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("SearchField"));
    m_search->setPlaceholderText(tr("Filter visible data..."));
    m_search->setAccessibleName(tr("Filter visible data..."));
    m_search->addAction(Icons::icon(QStringLiteral("search"), Theme::Muted), QLineEdit::LeadingPosition);
    m_search->setFixedWidth(150);
    // textEdited reports typing only, not setText, so the text that render writes into the field
    // does not come back as a new search.
    connect(m_search, &QLineEdit::textEdited, m_workspace, &Workspace::setSearchText);
    layout->addWidget(m_search);

    auto *chat = new QToolButton;
    chat->setObjectName(QStringLiteral("IconButton"));
    chat->setIcon(Icons::icon(QStringLiteral("chat"), Theme::MainText));
    chat->setToolTip(tr("Open chat"));
    chat->setAccessibleName(tr("Open chat"));
    chat->setCursor(Qt::PointingHandCursor);
    connect(chat, &QToolButton::clicked, m_workspace, [this] { m_workspace->open(PageId::Chat); });
    layout->addWidget(chat);

    layout->addWidget(new NoticesWidget(m_workspace->context()));

    auto *news = styledButton(tr("News"), QStringLiteral("HeaderButton"));
    connect(news, &QPushButton::clicked, m_workspace, [this] { m_workspace->open(PageId::News); });
    layout->addWidget(news);

    auto *environment = new QFrame;
    environment->setObjectName(QStringLiteral("EnvironmentTag"));
    auto *envLayout = new QHBoxLayout(environment);
    envLayout->setContentsMargins(10, 4, 10, 4);
    envLayout->setSpacing(6);
    envLayout->addWidget(dot(Theme::Amber));
    auto *development = new QLabel(tr("DEVELOPMENT"));
    development->setObjectName(QStringLiteral("SmallStrong"));
    envLayout->addWidget(development);
    layout->addWidget(environment, 0, Qt::AlignVCenter);
    return bar;
}

QWidget *WorkspaceFrame::pageHeading()
{
    m_heading = new QWidget;
    auto *layout = new QHBoxLayout(m_heading);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("PageTitle"));
    m_description = new QLabel;
    m_description->setObjectName(QStringLiteral("MutedText"));
    // Keeps one line of height even when a page has no description, so the heading does not
    // shrink.
    m_description->setMinimumHeight(m_description->fontMetrics().height());
    titles->addWidget(m_title);
    titles->addWidget(m_description);
    layout->addLayout(titles, 1);
    m_refresh = styledButton(tr("Refresh"), QStringLiteral("SecondaryButton"),
                             Icons::icon(QStringLiteral("refresh"), Theme::MainText));
    connect(m_refresh, &QPushButton::clicked, m_workspace, &Workspace::refresh);
    layout->addWidget(m_refresh, 0, Qt::AlignVCenter);
    return m_heading;
}

QWidget *WorkspaceFrame::footer()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("Footer"));
    bar->setFixedHeight(32);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(8);
    layout->addWidget(iconLabel(QStringLiteral("shield"), Theme::Muted));
    auto *environment = new QLabel(tr("Local development environment"));
    environment->setObjectName(QStringLiteral("SmallMuted"));
    layout->addWidget(environment);
    layout->addStretch();
    auto *studio = new QLabel(tr("Ferncastle Studio"));
    studio->setObjectName(QStringLiteral("SmallMuted"));
    layout->addWidget(studio);
    layout->addStretch();
    m_statusDot = new QLabel;
    m_statusDot->setFixedSize(8, 8);
    layout->addWidget(m_statusDot);
    m_statusText = new QLabel;
    m_statusText->setObjectName(QStringLiteral("SmallMuted"));
    m_statusText->setAccessibleDescription(tr("Status"));
    layout->addWidget(m_statusText);
    return bar;
}

// Returns a widget without a parent; showPage puts it into the layout, which takes it over.
// Connections made here have the page or one of its parts as sender or receiver, so they end when
// the page is deleted although the workspace lives on.
QWidget *WorkspaceFrame::buildPage(PageId page)
{
    LiveStatus &status = m_workspace->liveStatus();
    if (page == PageId::Dashboard)
        return new DashboardView(*m_workspace);
    if (page == PageId::Analytics)
        return new AnalyticsPage;
    if (page == PageId::Settings)
        return new SettingsPage(*m_workspace);
    // Both pages use the same view and differ only in the section named to it.
    if (page == PageId::Servers || page == PageId::Logs) {
        auto *view = new InfrastructureView(m_workspace->context(),
                                            page == PageId::Logs ? QStringLiteral("logs") : QStringLiteral("servers"),
                                            status.gameServer());
        connect(&status, &LiveStatus::changed, view, [view, &status] { view->setServer(status.gameServer()); });
        if (ServerDirectory *directory = view->directory()) {
            connect(directory, &ServerDirectory::changed, this, [this, directory] {
                // The list is taken over only once there is one, so a change reported while still
                // loading does not replace the remembered servers.
                if (directory->hasList())
                    m_workspace->rememberServers(directory->servers());
                // Its "All servers" comes and goes with the screen.
                m_shortcuts->labelPage();
            });
        }
        return view;
    }
    if (page == PageId::Players) {
        auto *view = new PlayersView(m_workspace->context(), m_workspace->searchText());
        // The constructor got the search text of this moment; later edits arrive through changed,
        // which also fires for unrelated reasons and then passes the same text again.
        connect(m_workspace, &Workspace::changed, view, [this, view] { view->setQuery(m_workspace->searchText()); });
        return view;
    }
    if (page == PageId::Releases) {
        auto *view = new ReleasesView(m_workspace->context(), m_workspace->searchText(), m_workspace->refreshCounter());
        ReleaseDesk *desk = &view->desk();
        // The refresh counter travels with the query, so a press on Refresh reaches the desk
        // through the same signal as a new search text.
        connect(m_workspace, &Workspace::changed, desk, [this, desk] {
            desk->setQuery(m_workspace->searchText());
            desk->setRefreshCounter(m_workspace->refreshCounter());
        });
        return view;
    }
    if (page == PageId::News)
        return new NewsView(m_workspace->context());
    if (page == PageId::Boards)
        return new BoardView(m_workspace->context());
    if (page == PageId::Recruitments)
        return new RecruitmentView(m_workspace->context());
    if (page == PageId::Users)
        return new StaffUsersView(m_workspace->context());
    if (page == PageId::Ticket) {
        auto *view = new TicketsView(m_workspace->context());
        TicketQueue *queue = &view->queue();
        connect(queue, &TicketQueue::changed, this, [this, queue] {
            // As with the servers, tickets remembered earlier stay until the queue has loaded.
            if (queue->hasLoaded())
                m_workspace->rememberTickets(queue->tickets());
        });
        return view;
    }
    if (page == PageId::Reports)
        return new ReportsView(m_workspace->context());
    if (page == PageId::Chat)
        return new ChatView(m_workspace->context());
    // Pages whose views are not part of the program yet show an empty area.
    return new QWidget;
}

void WorkspaceFrame::showPage()
{
    // The old page goes at once, with its timers and requests.
    delete m_page;
    m_page = buildPage(m_workspace->page());
    m_page->setObjectName(QStringLiteral("Page"));
    m_pageArea->addWidget(m_page, 1);
    // Needs the new page to be in place, since the map asks for it through the function lent to
    // it.
    m_shortcuts->labelPage();
    render();
}

CommandPaletteView *WorkspaceFrame::palette() const
{
    return m_palette;
}

ShortcutsDialog *WorkspaceFrame::shortcutsDialog() const
{
    return m_help;
}

// Derived from the two guarded pointers instead of a stored state, so an overlay that is destroyed
// counts as closed by itself.
ShortcutMap::Overlay WorkspaceFrame::overlay() const
{
    if (m_palette)
        return ShortcutMap::Overlay::Palette;
    return m_help ? ShortcutMap::Overlay::Help : ShortcutMap::Overlay::None;
}

void WorkspaceFrame::showOverlay(ShortcutMap::Overlay overlay)
{
    if (overlay == this->overlay())
        return;
    // Read before the pointers are cleared. Going from the palette straight to the help finds this
    // true and keeps the widget remembered when the palette opened; otherwise the focus would
    // later return to a field of the palette that is gone.
    const bool wasOpen = this->overlay() != ShortcutMap::Overlay::None;
    // Closed from within its own key handling, so it goes once that is over.
    for (QWidget *open : {static_cast<QWidget *>(m_palette), static_cast<QWidget *>(m_help)}) {
        if (open) {
            open->hide();
            open->deleteLater();
        }
    }
    // The widgets live on until the event loop deletes them, so the pointers are emptied by hand;
    // otherwise overlay() would still report the closed one.
    m_palette.clear();
    m_help.clear();
    if (!wasOpen)
        m_focusBeforeOverlay = QApplication::focusWidget();
    if (overlay == ShortcutMap::Overlay::Palette) {
        m_palette = new CommandPaletteView(m_workspace->context(), m_workspace->paletteSources(), this);
        connect(m_palette, &CommandPaletteView::chosen, this, &WorkspaceFrame::open);
        m_palette->setOpen(true);
        m_palette->field()->setFocus(Qt::ShortcutFocusReason);
    } else if (overlay == ShortcutMap::Overlay::Help) {
        m_help = new ShortcutsDialog(m_shortcuts->entries(), this);
        connect(m_help, &ShortcutsDialog::closeRequested, this, [this] { showOverlay(ShortcutMap::Overlay::None); });
        m_help->setOpen(true);
        m_help->closeButton()->setFocus(Qt::ShortcutFocusReason);
    } else if (m_focusBeforeOverlay && m_focusBeforeOverlay->isVisible()) {
        m_focusBeforeOverlay->setFocus(Qt::OtherFocusReason);
    }
}

// The page is switched before anything is selected: navigate builds the new view within the call,
// so m_page is already the target when the cases below look at it. If the page was current before,
// its existing view is used.
void WorkspaceFrame::open(const CommandPalette::Choice &choice)
{
    // The keyboard goes on where the choice led, not back to where the palette was opened.
    m_focusBeforeOverlay.clear();
    showOverlay(ShortcutMap::Overlay::None);
    m_workspace->navigate(choice.page);
    switch (choice.kind) {
    case CommandPalette::Kind::Page:
        break;
    case CommandPalette::Kind::Server:
        // The cast gives null when the current page is of another type, and the directory can be
        // missing; the choice then only leads to the page.
        if (auto *view = qobject_cast<InfrastructureView *>(m_page); view && view->directory())
            view->directory()->select(choice.key);
        break;
    case CommandPalette::Kind::Player:
        // Searched by name, so the profile finds its account in the list it reads it from.
        if (auto *view = qobject_cast<PlayersView *>(m_page)) {
            view->page().setSearchText(choice.title);
            view->page().select(choice.key);
        }
        break;
    case CommandPalette::Kind::Ticket:
        if (auto *view = qobject_cast<TicketsView *>(m_page))
            view->queue().select(choice.key);
        break;
    }
    // A page just built is shown from the event loop; its controls take the focus after that.
    QMetaObject::invokeMethod(this, &WorkspaceFrame::focusFirstControlOfPage, Qt::QueuedConnection);
}

void WorkspaceFrame::focusFirstControlOfPage()
{
    if (!m_page)
        return;
    // The focus chain is a ring through the whole window, so the walk skips widgets outside the
    // page and ends when it is back at the page. Testing the tab bit leaves out controls that take
    // focus by click only: ClickFocus is 2 and TabFocus is 1, so they share no bit, while
    // StrongFocus contains both.
    for (QWidget *next = m_page->nextInFocusChain(); next && next != m_page; next = next->nextInFocusChain()) {
        if (m_page->isAncestorOf(next) && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void WorkspaceFrame::keyPressEvent(QKeyEvent *event)
{
    // When Back had nothing to do, trigger returns false and the key goes on to the base class
    // like any other. Escape with a modifier is not taken.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && m_shortcuts->trigger(ShortcutMap::Action::Back))
        return;
    QWidget::keyPressEvent(event);
}

// Safe to repeat: it writes the whole state each time and does not ask what changed.
void WorkspaceFrame::render()
{
    const PageInfo page = m_workspace->pageInfo();
    m_sidebar->render();
    m_breadcrumbPage->setText(page.name);
    m_search->setVisible(page.hasSearch);
    // Setting the text moves the cursor to the end. While the user types, the workspace already
    // holds the same text, so the field is left alone and the cursor stays; after navigate the
    // texts differ and the field is emptied.
    if (m_search->text() != m_workspace->searchText())
        m_search->setText(m_workspace->searchText());
    m_heading->setVisible(page.hasHeading);
    m_title->setText(page.name);
    m_description->setText(page.description);

    const LiveStatus &status = m_workspace->liveStatus();
    const bool connected = status.connection() == LiveStatus::Connection::Connected;
    m_statusDot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                   .arg((connected ? Theme::Connected : Theme::Amber).name()));
    m_statusText->setText(status.apiStatusText());
    m_statusText->setAccessibleName(m_statusText->text());

    const QString toast = m_workspace->toast();
    m_toast->setText(toast);
    m_toast->setAccessibleName(toast);
    m_toast->setVisible(!toast.isEmpty());
    if (!toast.isEmpty()) {
        // The size must fit the new text before placing, because the position is counted from the
        // right and bottom edges. Raising it keeps it above overlays created later.
        m_toast->adjustSize();
        placeToast();
        m_toast->raise();
    }
}

void WorkspaceFrame::placeToast()
{
    // The 48 pixels cover the footer's 32 and leave 16 above it. In a frame of 1200 by 800 a toast
    // of 300 by 40 goes to 876, 712, so it ends at 752 while the footer starts at 768.
    m_toast->move(width() - m_toast->width() - 24, height() - m_toast->height() - 48);
}

void WorkspaceFrame::resizeEvent(QResizeEvent *event)
{
    // Both limits belong to the compact side: a height of 820 is compact and 821 is not. Height
    // and width are judged apart, so a low but wide window gets tighter margins and keeps the wide
    // search field.
    const bool compactHeight = event->size().height() <= 820;
    const bool narrow = event->size().width() <= 1150;
    m_sidebar->setCompact(compactHeight, narrow);
    m_search->setFixedWidth(narrow ? 100 : 150);
    const int margin = compactHeight ? 16 : 24;
    m_pageArea->setContentsMargins(margin, compactHeight ? 14 : 22, margin, compactHeight ? 12 : 18);
    m_pageArea->setSpacing(compactHeight ? 12 : 16);
    // The toast is in no layout, so it has to follow the new corner here, even while hidden.
    placeToast();
    QWidget::resizeEvent(event);
}
