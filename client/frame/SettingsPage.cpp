#include "SettingsPage.h"

#include "Card.h"
#include "LiveStatus.h"
#include "Workspace.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsPage::SettingsPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_backend(new QLabel)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new Card;
    auto *heading = new QLabel(tr("Application information"));
    heading->setObjectName(QStringLiteral("CardHeading"));
    panel->body()->addWidget(heading);

    m_backend->setObjectName(QStringLiteral("MutedText"));
    const QList<QPair<QString, QWidget *>> rows{
        {tr("Application"), new QLabel(tr("KELDROWN"))},
        {tr("Version"), new QLabel(QStringLiteral(KELDROWN_VERSION))},
        {tr("Workspace"), new QLabel(tr("VELMORA"))},
        {tr("Backend connection"), m_backend},
        {tr("Environment"), new QLabel(tr("Development"))},
    };
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    int row = 0;
    for (const auto &[label, value] : rows) {
        if (row > 0) {
            auto *rule = new QFrame;
            rule->setObjectName(QStringLiteral("Rule"));
            rule->setFixedHeight(1);
            grid->addWidget(rule, row++, 0, 1, 2);
        }
        auto *name = new QLabel(label);
        name->setObjectName(QStringLiteral("MutedText"));
        name->setMinimumHeight(38);
        grid->addWidget(name, row, 0);
        grid->addWidget(value, row++, 1, Qt::AlignRight);
    }
    panel->body()->addLayout(grid);
    layout->addWidget(panel);
    layout->addStretch();

    auto render = [this] { m_backend->setText(m_workspace.liveStatus().apiStatusText()); };
    connect(&workspace.liveStatus(), &LiveStatus::changed, this, render);
    render();
}
