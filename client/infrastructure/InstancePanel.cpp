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
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

InstancePanel::InstancePanel(ServerDetail &detail, QWidget *parent)
    : Card(tr("Instance"), parent), m_detail(detail), m_rows(new LabelValueRows), m_powerRow(new QHBoxLayout),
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
    m_panelNote->setText(tr("Power and files are managed in the Tarnhol panel."));
    body()->addWidget(m_panelNote);
    auto *playersHeading = new QLabel(tr("Connected players"));
    playersHeading->setObjectName(QStringLiteral("SmallStrong"));
    body()->addWidget(playersHeading);
    m_players->setTextFormat(Qt::PlainText);
    body()->addWidget(m_players);
    m_playersNote->setObjectName(QStringLiteral("MutedText"));
    body()->addWidget(m_playersNote);
    body()->addStretch();
    connect(&detail, &ServerDetail::changed, this, &InstancePanel::render);
    render();
}

void InstancePanel::render()
{
    m_rows->setLabelledRows(m_detail.instanceRows());

    const auto buttons = m_detail.powerButtons();
    bool same = buttons.size() == m_powerButtons.size();
    for (int i = 0; same && i < buttons.size(); ++i)
        same = m_powerButtons[i]->text() == buttons[i].label;
    if (!same) {
        qDeleteAll(m_powerButtons);
        m_powerButtons.clear();
        for (const auto &button : buttons) {
            auto *push = styledButton(button.label, button.action == QLatin1String("stop")
                                                        ? QStringLiteral("DangerButton")
                                                        : QStringLiteral("SecondaryButton"));
            connect(push, &QPushButton::clicked, &m_detail,
                    [this, action = button.action] { m_detail.runPowerAction(action); });
            m_powerRow->addWidget(push);
            m_powerButtons.append(push);
        }
    }
    for (int i = 0; i < buttons.size(); ++i)
        m_powerButtons[i]->setEnabled(buttons[i].enabled);

    m_pending->setMessage(m_detail.pendingText());
    m_alert->setMessage(m_detail.alertText());
    m_panelNote->setVisible(m_detail.showsPanelNote());
    const QStringList names = m_detail.playerNames();
    m_players->setText(bulletedNames(names));
    m_players->setVisible(!names.isEmpty());
    m_playersNote->setText(m_detail.instancePlayersNote());
    m_playersNote->setVisible(!m_playersNote->text().isEmpty());
}
