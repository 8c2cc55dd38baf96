/*
 * Shows one of three contents, fixed at construction by the mode: a card with a status line, a
 * card with a hint, or the server screens. In the last case a ServerDirectory holds which screen
 * is current, and its changed signal makes showScreen() replace the single screen widget. The back
 * buttons only tell the directory to go back, so the swap always takes that one path.
 */
#include "InfrastructureView.h"

#include "Card.h"
#include "GameServerStatusText.h"
#include "HostView.h"
#include "Icons.h"
#include "ServerDetailView.h"
#include "ServerDirectory.h"
#include "ServerDirectoryView.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InfrastructureView::InfrastructureView(const ViewContext &context, const QString &mode,
                                       const GameServerStatus &server, QWidget *parent)
    : QWidget(parent),
      m_mode(mode == QLatin1String("overview") || mode == QLatin1String("logs") ? mode : QStringLiteral("servers")),
      m_context(context), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_mode == QLatin1String("overview")) {
        auto *card = new Card(tr("Game infrastructure"));
        m_overviewLine = card->addText(QString());
        m_layout->addWidget(card);
        // Must follow the creation of the line, because setServer() does nothing while that
        // pointer is null.
        setServer(server);
    } else if (m_mode == QLatin1String("logs")) {
        auto *card = new Card(tr("Game logs"));
        card->addText(tr("Open an instance in Servers to see its activity or console."));
        m_layout->addWidget(card);
        m_layout->addStretch();
    } else {
        m_directory = new ServerDirectory(m_context, this);
        connect(m_directory, &ServerDirectory::changed, this, &InfrastructureView::showScreen);
        showScreen();
    }
}

void InfrastructureView::setServer(const GameServerStatus &server)
{
    // The line exists only in mode "overview"; in the other modes a status update is ignored.
    if (!m_overviewLine)
        return;
    m_overviewLine->setText(GameServerStatusText::overviewLine(server));
    m_overviewLine->setAccessibleName(m_overviewLine->text());
}

void InfrastructureView::showScreen()
{
    const auto screen = m_directory->screen();
    // A change within the same kind of screen keeps the existing widget and what it holds.
    if (int(screen) == m_screenKind)
        return;
    m_screenKind = int(screen);
    delete m_screen;
    // The old button belonged to the deleted screen, so the pointer must not survive it; the
    // directory screen leaves it null.
    m_back = nullptr;
    switch (screen) {
    case ServerDirectory::Screen::Directory:
        m_screen = new ServerDirectoryView(*m_directory);
        break;
    case ServerDirectory::Screen::Server: {
        auto *detail = new ServerDetailView(m_context, m_directory->selectedId());
        connect(detail, &ServerDetailView::allServers, m_directory, &ServerDirectory::showDirectory);
        m_screen = detail;
        m_back = detail->allServersButton();
        break;
    }
    case ServerDirectory::Screen::Host: {
        // Back button and host view share one plain widget, so deleting m_screen removes both.
        m_screen = new QWidget;
        auto *layout = new QVBoxLayout(m_screen);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *back = styledButton(tr("All servers"), QStringLiteral("SecondaryButton"),
                                  Icons::icon(QStringLiteral("arrow-left"), Theme::MainText));
        connect(back, &QPushButton::clicked, m_directory, &ServerDirectory::showDirectory);
        layout->addWidget(back, 0, Qt::AlignLeft);
        m_back = back;
        layout->addWidget(new HostView(m_context), 1);
        break;
    }
    }
    m_layout->addWidget(m_screen, 1);
}
