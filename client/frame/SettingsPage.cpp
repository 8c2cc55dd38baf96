/*
 * Builds the page once as a scrolling column: the account security panel above a card of label and
 * value rows. Only the backend row changes later; it follows the live status through its changed()
 * signal, while the others keep the text given at construction.
 */
#include "SettingsPage.h"

#include "AccountSecurityPanel.h"
#include "Card.h"
#include "FormFields.h"
#include "LabelValueRows.h"
#include "LiveStatus.h"
#include "Workspace.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsPage::SettingsPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_backend(new QLabel)
{
    // Many sessions or a long history must not squeeze the page: it scrolls.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    outer->addWidget(FormFields::plainScroll(content, Qt::ScrollBarAlwaysOff));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccountSecurityPanel(workspace.context()));
    auto *panel = new Card;
    auto *heading = new QLabel(tr("Application information"));
    heading->setObjectName(QStringLiteral("CardHeading"));
    panel->body()->addWidget(heading);

    m_backend->setObjectName(QStringLiteral("MutedText"));
    auto *rows = new LabelValueRows(true);
    rows->addRow(tr("Application"), new QLabel(tr("KELDROWN")));
    // QStringLiteral needs a string literal, so the version macro must expand to a quoted one.
    rows->addRow(tr("Version"), new QLabel(QStringLiteral(KELDROWN_VERSION)));
    rows->addRow(tr("Workspace"), new QLabel(tr("VELMORA")));
    rows->addRow(tr("Backend connection"), m_backend);
    rows->addRow(tr("Environment"), new QLabel(tr("Development")));
    panel->body()->addWidget(rows);
    layout->addWidget(panel);
    // The stretch takes the spare height, which keeps the cards at the top at their own size.
    layout->addStretch();

    auto render = [this] { m_backend->setText(m_workspace.liveStatus().apiStatusText()); };
    connect(&workspace.liveStatus(), &LiveStatus::changed, this, render);
    // The signal reports only later changes, so the first text has to be set by hand.
    render();
}
