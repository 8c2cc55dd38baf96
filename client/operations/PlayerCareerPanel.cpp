/*
 * Builds the widgets of the career panel once and afterwards only refills them. Clicks go to
 * PlayerCareer::setTab(), its changed() signal calls render(), and render() copies the whole state
 * back into the widgets. The buttons and tiles are matched to that state by position, so the order
 * in which the constructor adds them matters.
 */
#include "PlayerCareerPanel.h"

#include "AlertLine.h"
#include "MetricTile.h"
#include "StyledButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

PlayerCareerPanel::PlayerCareerPanel(const ViewContext &context, const QString &accountId, const QString &name,
                                     QWidget *parent)
    : QWidget(parent), m_career(new PlayerCareer(context, accountId, name, this)), m_heading(new QLabel),
      m_caption(new QLabel), m_error(new AlertLine), m_content(new QStackedWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_heading->setObjectName(QStringLiteral("CardHeading"));
    // The heading holds a player's name. QLabel would otherwise guess the format, and a name that
    // looks like markup would be rendered instead of shown as written.
    m_heading->setTextFormat(Qt::PlainText);
    m_caption->setObjectName(QStringLiteral("MutedText"));
    layout->addWidget(m_heading);
    layout->addWidget(m_caption);
    layout->addWidget(m_error);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    // Must stay in the order of PlayerCareer::Tab: render() compares a button's index with the
    // tab's enum value.
    const QList<QPair<QString, PlayerCareer::Tab>> names{{tr("Statistics"), PlayerCareer::Tab::Statistics},
                                                         {tr("Rare inventory"), PlayerCareer::Tab::RareInventory},
                                                         {tr("Activity"), PlayerCareer::Tab::Activity}};
    for (const auto &[text, tab] : names) {
        auto *button = styledButton(text, QStringLiteral("ToggleButton"));
        // The click toggles the button by itself, but render() has the last word on which one is
        // checked.
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, m_career, [this, tab] { m_career->setTab(tab); });
        m_tabs.append(button);
        tabs->addWidget(button);
    }
    tabs->addStretch();
    layout->addLayout(tabs);

    auto *tileArea = new QWidget;
    auto *grid = new QGridLayout(tileArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    // Taken here for the labels and the number of tiles. The values are left empty until render()
    // fills them.
    const QList<PlayerCareer::Tile> tiles = m_career->tiles();
    for (int i = 0; i < tiles.size(); ++i) {
        auto *tile = new MetricTile(tiles[i].label, QString());
        m_tiles.append(tile);
        // Three tiles to a row: tile 4 goes to row 1, column 1, and nine tiles fill three rows.
        grid->addWidget(tile, i / 3, i % 3);
    }
    // Added first, so the tiles are page 0 of the stack and the label below is page 1; render()
    // selects them by these numbers.
    m_content->addWidget(tileArea);
    auto *unavailable = new QLabel(tr("Not available until game integration"));
    unavailable->setObjectName(QStringLiteral("MutedText"));
    unavailable->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_content->addWidget(unavailable);
    layout->addWidget(m_content);
    layout->addStretch();

    connect(m_career, &PlayerCareer::changed, this, &PlayerCareerPanel::render);
    // Shows the starting state without waiting for the first signal.
    render();
}

void PlayerCareerPanel::render()
{
    m_heading->setText(m_career->heading());
    m_caption->setText(m_career->caption());
    m_error->setMessage(m_career->errorText());
    const int current = int(m_career->tab());
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setChecked(i == current);
    // Rare inventory and Activity share page 1.
    m_content->setCurrentIndex(m_career->tab() == PlayerCareer::Tab::Statistics ? 0 : 1);
    const QList<PlayerCareer::Tile> tiles = m_career->tiles();
    // Relies on tiles() returning the same order as at construction, since labels are not set
    // again. Both sizes are checked so that neither list is read past its end.
    for (int i = 0; i < tiles.size() && i < m_tiles.size(); ++i)
        m_tiles[i]->setValue(tiles[i].value, QString());
}
