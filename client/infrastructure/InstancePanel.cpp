/*
 * Shows one server instance in a card: its figures, power buttons, messages and connected players.
 * The content comes from a ServerDetail held by reference, which must outlive the panel's use of
 * it. Its changed signal runs render(), which refreshes the fixed widgets and lets m_powerButtons
 * match the buttons to the current list; a click goes back to the detail as an action name.
 */
#include "InstancePanel.h"

#include "AlertLine.h"
#include "Icons.h"
#include "LabelValueRows.h"
#include "PlayerList.h"
#include "ServerDetail.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Members are initialized in the order of their declaration, so m_powerRow has to be declared
// before m_powerButtons, which receives it. The three functions give a button's key, make a new
// button and update an existing one.
InstancePanel::InstancePanel(ServerDetail &detail, QWidget *parent)
    : Card(tr("Instance"), parent), m_detail(detail), m_rows(new LabelValueRows), m_powerRow(new QHBoxLayout),
      m_powerButtons(m_powerRow, {[](const ServerDetail::PowerButton &button) { return button.action; },
                                  [this](const ServerDetail::PowerButton &button) {
                                      // The style depends on the action alone, which is also the
                                      // key, so the update function needs to set only the label
                                      // and the enabled state. "stop" gets the danger style,
                                      // "start" the secondary one.
                                      auto *push = styledButton(button.label, button.action == QLatin1String("stop")
                                                                                  ? QStringLiteral("DangerButton")
                                                                                  : QStringLiteral("SecondaryButton"));
                                      push->setEnabled(button.enabled);
                                      // The action is copied into the lambda, because the
                                      // description passed in need not exist any more at the
                                      // click.
                                      connect(push, &QPushButton::clicked, &m_detail,
                                              [this, action = button.action] { m_detail.runPowerAction(action); });
                                      return push;
                                  },
                                  [](QPushButton *push, const ServerDetail::PowerButton &button) {
                                      push->setText(button.label);
                                      push->setEnabled(button.enabled);
                                  }}),
      m_pending(new AlertLine(AlertLine::Kind::Status)), m_alert(new AlertLine), m_panelNote(new QLabel),
      m_players(new QLabel), m_playersNote(new QLabel)
{
    setObjectName(QStringLiteral("Card"));
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("server"), 16, Theme::Muted, 2.0));
    addHeadingWidget(icon);
    body()->addWidget(m_rows);
    m_powerRow->setSpacing(8);
    body()->addLayout(m_powerRow);
    body()->addWidget(m_pending);
    body()->addWidget(m_alert);
    m_panelNote->setObjectName(QStringLiteral("MutedText"));
    m_panelNote->setWordWrap(true);
    // The wording never changes; render() only decides whether it is visible.
    m_panelNote->setText(tr("Power and files are managed in the Tarnhol panel."));
    body()->addWidget(m_panelNote);
    auto *playersHeading = new QLabel(tr("Connected players"));
    playersHeading->setObjectName(QStringLiteral("SmallStrong"));
    body()->addWidget(playersHeading);
    // Player names are shown literally, so one containing tags is not read as rich text.
    m_players->setTextFormat(Qt::PlainText);
    body()->addWidget(m_players);
    m_playersNote->setObjectName(QStringLiteral("MutedText"));
    body()->addWidget(m_playersNote);
    body()->addStretch();
    connect(&detail, &ServerDetail::changed, this, &InstancePanel::render);
    // Draws the present state, since the signal reports only what changes from now on.
    render();
}

void InstancePanel::render()
{
    m_rows->setLabelledRows(m_detail.instanceRows());

    m_powerButtons.sync(m_detail.powerButtons());

    m_pending->setMessage(m_detail.pendingText());
    m_alert->setMessage(m_detail.alertText());
    m_panelNote->setVisible(m_detail.showsPanelNote());
    const QStringList names = m_detail.playerNames();
    m_players->setText(bulletedNames(names));
    // A hidden label takes no room in the layout, so an empty list leaves no gap between the
    // heading and the note.
    m_players->setVisible(!names.isEmpty());
    m_playersNote->setText(m_detail.instancePlayersNote());
    m_playersNote->setVisible(!m_playersNote->text().isEmpty());
}
