/*
 * Builds the page of one game server and keeps it in step with ServerDetail, which holds the
 * record and the page's state. The constructor lays out the fixed parts once; after that each
 * change signal runs render(), which pulls the texts and flags from the detail again. Clicks on
 * the tabs go the other way, into the detail. The main area is the one part that is replaced while
 * the page lives, and the pointers into it are cleared whenever it is deleted. The width of the
 * window decides between a wide and a narrow arrangement.
 */
#include "ServerDetailView.h"

#include "AlertLine.h"
#include "Card.h"
#include "CardGridLayout.h"
#include "FileBrowserView.h"
#include "FormFields.h"
#include "GameServerRequests.h"
#include "Icons.h"
#include "InstancePanel.h"
#include "MetricTile.h"
#include "PlayersPanel.h"
#include "ServerConsolePanel.h"
#include "ServerDetail.h"
#include "StatusBadge.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The limit itself counts as narrow: a window of 850 px gets two tile columns, one of 851 px gets
// four.
constexpr int NarrowWindowPx = 850;
constexpr int SpacingPx = 10;

} // namespace

ServerDetailView::ServerDetailView(const ViewContext &context, const QString &id, QWidget *parent)
    : QWidget(parent), m_detail(new ServerDetail(context, id, this)), m_error(new AlertLine),
      m_loading(new QLabel(tr("Loading server…"))), m_content(new QWidget)
{
    // At the default window size the console's command input and the power buttons must show
    // without scrolling, under an output area 40 % of the window high: the head panel sits beside
    // "All servers" instead of below it, and the panels above the console are kept low.
    setObjectName(QStringLiteral("ServerDetail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(SpacingPx);
    auto *top = new QHBoxLayout;
    top->setSpacing(SpacingPx);
    m_allServers = styledButton(tr("All servers"), QStringLiteral("SecondaryButton"),
                                Icons::icon(QStringLiteral("arrow-left"), Theme::MainText));
    connect(m_allServers, &QPushButton::clicked, this, &ServerDetailView::allServers);
    top->addWidget(m_allServers, 0, Qt::AlignLeft | Qt::AlignTop);
    m_head = headPanel();
    top->addWidget(m_head, 1);
    layout->addLayout(top);
    layout->addWidget(m_error);
    m_loading->setObjectName(QStringLiteral("MutedText"));
    layout->addWidget(m_loading);

    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(SpacingPx);
    auto *tiles = new QWidget;
    m_tiles = new CardGridLayout(tiles);
    m_tiles->setSpacing(SpacingPx);
    using Tiles = KeyedWidgetList<ServerDetail::FigureTile, MetricTile>;
    // Shared by the creation and the update hook below, so a new tile and a kept one are filled in
    // the same way.
    const auto update = [](MetricTile *widget, const ServerDetail::FigureTile &tile) {
        widget->setFigure(tile.value, tile.trend);
    };
    // The hooks give a tile's key, its creation and its update. The label serves as the key and is
    // set only at creation; an update passes just the value and the trend.
    m_tileWidgets = std::make_unique<Tiles>(
        m_tiles, Tiles::Hooks{[](const ServerDetail::FigureTile &tile) { return tile.label; },
                              [update](const ServerDetail::FigureTile &tile) {
                                  auto *widget = new MetricTile(tile.label, QString());
                                  widget->setPadding(16, 8);
                                  widget->body()->setSpacing(2);
                                  update(widget, tile);
                                  return widget;
                              },
                              update});
    m_contentLayout->addWidget(tiles);
    m_contentLayout->addWidget(tabs());
    layout->addWidget(FormFields::plainScroll(m_content), 1);

    connect(m_detail, &ServerDetail::changed, this, &ServerDetailView::render);
    // The signal reports later changes only, so the first state, usually "Loading server…", has to
    // be drawn by hand.
    render();
}

QAbstractButton *ServerDetailView::allServersButton() const
{
    return m_allServers;
}

QWidget *ServerDetailView::headPanel()
{
    auto *panel = new Card;
    panel->setPadding(16, 8);
    auto *row = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    m_kind = new QLabel;
    m_kind->setObjectName(QStringLiteral("SmallMuted"));
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("PageTitle"));
    m_address = new QLabel;
    m_address->setObjectName(QStringLiteral("Code"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // QLabel would otherwise guess the format, and a name such as "<b>Hub</b>" would appear in
    // bold instead of as it was typed.
    for (QLabel *label : {m_kind, m_name, m_address})
        label->setTextFormat(Qt::PlainText);
    titles->addWidget(m_kind);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_address, 0, Qt::AlignVCenter);
    nameRow->addStretch();
    titles->addLayout(nameRow);
    row->addLayout(titles, 1);
    m_badge = new StatusBadge;
    row->addWidget(m_badge, 0, Qt::AlignTop);
    panel->body()->addLayout(row);
    return panel;
}

QWidget *ServerDetailView::tabs()
{
    m_tabs = new QWidget;
    auto *row = new QHBoxLayout(m_tabs);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *label = new QLabel(tr("Server view"));
    label->setObjectName(QStringLiteral("SmallMuted"));
    row->addWidget(label);
    m_consoleTab = styledButton(tr("Console"), QStringLiteral("ToggleButton"));
    m_filesTab = styledButton(tr("Files"), QStringLiteral("ToggleButton"));
    // A button group is exclusive by default: checking one tab unchecks the other, and a click on
    // the checked tab cannot leave both unchecked.
    auto *group = new QButtonGroup(m_tabs);
    for (QPushButton *tab : {m_consoleTab, m_filesTab}) {
        tab->setCheckable(true);
        group->addButton(tab);
        row->addWidget(tab);
    }
    row->addStretch();
    // A click only tells the detail; render() sets the checked tab again from the detail's own
    // value.
    connect(m_consoleTab, &QPushButton::clicked, m_detail, [this] { m_detail->setTab(ServerDetail::Tab::Console); });
    connect(m_filesTab, &QPushButton::clicked, m_detail, [this] { m_detail->setTab(ServerDetail::Tab::Files); });
    return m_tabs;
}

bool ServerDetailView::isNarrow() const
{
    // Takes the width of the top-level window, not of this widget, so whatever sits beside the
    // page does not shift the limit.
    return window()->width() <= NarrowWindowPx;
}

QWidget *ServerDetailView::buildMainArea()
{
    // Two cases return their single widget at once; the console case leaves the switch and builds
    // two columns. m_files and m_columns are each set by one case only, so the caller must clear
    // both beforehand.
    switch (m_detail->mainArea()) {
    case ServerDetail::MainArea::Players:
        return new PlayersPanel(*m_detail);
    case ServerDetail::MainArea::Files: {
        auto *browser = new FileBrowser(m_detail->context(), GameServerRequests::serverPath(m_detail->id(), "/files"));
        m_files = new FileBrowserView(browser);
        browser->start();
        return m_files;
    }
    case ServerDetail::MainArea::ConsoleAndInstance:
        break;
    }
    auto *area = new QWidget;
    // The direction fits the width at this moment; followWindowWidth() later turns this same
    // layout, so a resize does not cost the panels their content.
    m_columns = new QBoxLayout(isNarrow() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, area);
    QBoxLayout *columns = m_columns;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    auto *console = new ServerConsolePanel(*m_detail);
    auto *instance = new InstancePanel(*m_detail);
    for (Card *panel : std::initializer_list<Card *>{console, instance}) {
        panel->setPadding(14, 10);
        panel->body()->setSpacing(8);
    }
    // Stretch 2 to 1: in a row 912 px wide, 12 px go to the gap, about 600 to the console and 300
    // to the instance panel, as far as their size limits allow.
    columns->addWidget(console, 2);
    columns->addWidget(instance, 1);
    return area;
}

void ServerDetailView::render()
{
    // Set before the early return below, because a failed poll is the very case in which the rest
    // of the page is hidden.
    m_error->setMessage(m_detail->errorText());
    m_loading->setVisible(m_detail->isLoading());
    const bool shown = m_detail->showsRecord();
    m_head->setVisible(shown);
    m_content->setVisible(shown);
    if (!shown) {
        // A poll error removes the panels; they start afresh when the record returns.
        delete m_mainArea;
        // The columns and the file view lie inside the deleted area: left set, m_columns would be
        // used by the next resize after it is gone. The null area also makes the next render with
        // a record build a new one.
        m_mainArea = nullptr;
        m_columns = nullptr;
        m_files = nullptr;
        return;
    }
    const ServerDetail::Heading heading = m_detail->heading();
    m_kind->setText(heading.kind);
    m_name->setText(heading.name);
    m_address->setText(heading.address);
    m_badge->setStatus(heading.badge.text, heading.badge.online);
    renderTiles();

    m_tabs->setVisible(m_detail->showsTabs());
    m_consoleTab->setChecked(m_detail->tab() == ServerDetail::Tab::Console);
    m_filesTab->setChecked(m_detail->tab() == ServerDetail::Tab::Files);

    const int kind = int(m_detail->mainArea());
    // A poll that brings only new figures leaves the panels alone, so what the user has typed
    // there stays. They are built for the first record, when the kind changes, as from
    // ConsoleAndInstance (2) to Files (1), or when the generation has moved on since the last
    // build.
    if (!m_mainArea || kind != m_mainAreaKind || m_detail->contentGeneration() != m_mainAreaGeneration) {
        // Deleting a null pointer does nothing, and a deleted widget leaves its layout by itself,
        // so no removal is needed here.
        delete m_mainArea;
        m_columns = nullptr;
        m_files = nullptr;
        m_mainArea = buildMainArea();
        m_mainAreaKind = kind;
        m_mainAreaGeneration = m_detail->contentGeneration();
        m_contentLayout->addWidget(m_mainArea, 1);
    }
    // The record is present here because showsRecord() held above. The lifecycle is passed on each
    // render, so a file view that was kept also learns of a change.
    if (m_files)
        m_files->browser().setLifecycle(m_detail->record()->lifecycle);
    followWindowWidth();
}

void ServerDetailView::renderTiles()
{
    m_tileWidgets->sync(m_detail->figureTiles());
}

void ServerDetailView::followWindowWidth()
{
    m_tiles->setColumns(isNarrow() ? 2 : 4);
    // Null unless the console and instance columns are up; the other main areas have nothing to
    // turn.
    if (m_columns)
        m_columns->setDirection(isNarrow() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void ServerDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followWindowWidth();
}
