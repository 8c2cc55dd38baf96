/*
 * Builds a fixed page: one card saying there is no live game data, held at the top by a stretch.
 */
#include "AnalyticsPage.h"

#include "Card.h"

#include <QVBoxLayout>

AnalyticsPage::AnalyticsPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new Card(tr("Player activity"));
    panel->addText(tr("No live game data available."));
    layout->addWidget(panel);
    layout->addStretch();
}
