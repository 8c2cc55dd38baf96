/*
 * Builds the dashboard once and afterwards only refreshes its values. The constructor makes one
 * tile per metric card, two text panels and the infrastructure view; render() then runs on each
 * change of the live status and writes the new figures into the existing tiles, matched by index.
 */
#include "DashboardView.h"

#include "Card.h"
#include "DashboardMetrics.h"
#include "FormFields.h"
#include "Icons.h"
#include "InfrastructureView.h"
#include "LiveStatus.h"
#include "MetricTile.h"
#include "Theme.h"
#include "Workspace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

DashboardView::DashboardView(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_workspace(workspace),
      m_infrastructure(new InfrastructureView(workspace.context(), QStringLiteral("overview"),
                                              workspace.liveStatus().gameServer()))
{
    // The dashboard scrolls its own content when the window is too short for it.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    outer->addWidget(FormFields::plainScroll(content));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *grid = new QGridLayout;
    grid->setSpacing(16);
    // Only the labels and icons are used here; render() fills in values and notes at the end of
    // the constructor.
    const auto cards = DashboardMetrics::cards(workspace.liveStatus(), workspace.context().locale);
    for (int i = 0; i < cards.size(); ++i) {
        auto *tile = new MetricTile(cards[i].label, cards[i].icon);
        m_tiles.append(tile);
        // Four tiles to a row: the fifth card, i = 4, lands in row 1, column 0.
        grid->addWidget(tile, i / 4, i % 4);
    }
    // Equal stretch shares the spare width evenly, so a column's width does not depend on how long
    // its figures are.
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    layout->addLayout(grid);

    auto *panels = new QHBoxLayout;
    panels->setSpacing(16);
    auto *playerActivity = new Card(tr("Player activity"));
    playerActivity->addText(tr("No live game data available."));
    playerActivity->body()->addStretch();
    auto *recentActivity = new Card(tr("Recent activity"));
    auto *toLogs = new QToolButton;
    toLogs->setObjectName(QStringLiteral("SmallIconButton"));
    toLogs->setIcon(Icons::icon(QStringLiteral("arrow-up-right"), Theme::MainText));
    toLogs->setToolTip(tr("Logs"));
    toLogs->setAccessibleName(tr("Logs"));
    toLogs->setCursor(Qt::PointingHandCursor);
    toLogs->setFixedSize(24, 24);
    // The workspace is the connection's context as well as the captured reference, so the lambda
    // cannot run once the workspace is gone.
    connect(toLogs, &QToolButton::clicked, &workspace, [&workspace] { workspace.open(PageId::Logs); });
    recentActivity->addHeadingWidget(toLogs);
    recentActivity->addText(tr("Game event stream not connected."));
    recentActivity->body()->addStretch();
    // The stretch factors split the width 17 to 10: of 1350 pixels, spacing aside, about 850 go to
    // this panel and 500 to the other.
    panels->addWidget(playerActivity, 17);
    panels->addWidget(recentActivity, 10);
    for (Card *panel : {playerActivity, recentActivity})
        panel->setMinimumHeight(150);
    layout->addLayout(panels);
    layout->addWidget(m_infrastructure);
    layout->addStretch();

    connect(&workspace.liveStatus(), &LiveStatus::changed, this, &DashboardView::render);
    // Fills the tiles now, as the next change of the status may be some time away.
    render();
}

void DashboardView::render()
{
    const auto cards = DashboardMetrics::cards(m_workspace.liveStatus(), m_workspace.context().locale);
    // Needs as many cards, in the same order, as when the tiles were made; an extra card would
    // index past m_tiles.
    for (int i = 0; i < cards.size(); ++i)
        m_tiles[i]->setValue(cards[i].value, cards[i].note);
    m_infrastructure->setServer(m_workspace.liveStatus().gameServer());
}
