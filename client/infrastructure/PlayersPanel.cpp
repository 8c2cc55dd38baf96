/*
 * Shows a server's player names, a note and labelled rows, all read from a ServerDetail. The
 * constructor builds the widgets once, and render refills them on each change signal. The detail
 * is held by reference, so it must outlive the panel's use of it.
 */
#include "PlayersPanel.h"

#include "Icons.h"
#include "LabelValueRows.h"
#include "PlayerList.h"
#include "ServerDetail.h"
#include "Theme.h"

#include <QLabel>
#include <QVBoxLayout>

PlayersPanel::PlayersPanel(ServerDetail &detail, QWidget *parent)
    : Card(tr("Connected players"), parent), m_detail(detail), m_players(new QLabel), m_note(new QLabel),
      m_rows(new LabelValueRows)
{
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("people"), 16, Theme::Muted, 2.0));
    addHeadingWidget(icon);
    // Names come from outside, so markup in them must show as plain characters.
    m_players->setTextFormat(Qt::PlainText);
    body()->addWidget(m_players);
    m_note->setObjectName(QStringLiteral("MutedText"));
    body()->addWidget(m_note);
    body()->addWidget(m_rows);
    auto *footer = new QLabel(tr("Console and power controls are available in the Tarnhol panel."));
    footer->setObjectName(QStringLiteral("MutedText"));
    footer->setWordWrap(true);
    body()->addWidget(footer);
    body()->addStretch();
    connect(&detail, &ServerDetail::changed, this, &PlayersPanel::render);
    // The signal reports later changes; this call fills in the present state.
    render();
}

void PlayersPanel::render()
{
    const QStringList names = m_detail.playerNames();
    m_players->setText(bulletedNames(names));
    // An empty label is hidden so that it takes no room in the layout.
    m_players->setVisible(!names.isEmpty());
    m_note->setText(m_detail.playersPanelNote());
    m_note->setVisible(!m_note->text().isEmpty());
    m_rows->setLabelledRows(m_detail.playersPanelRows());
}
