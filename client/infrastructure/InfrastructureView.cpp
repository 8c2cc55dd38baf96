#include "InfrastructureView.h"

#include "Card.h"
#include "GameServerStatusText.h"

#include <QLabel>
#include <QVBoxLayout>

InfrastructureView::InfrastructureView(const QString &mode, const QJsonObject &server, QWidget *parent)
    : QWidget(parent),
      m_mode(mode == QLatin1String("overview") || mode == QLatin1String("logs") ? mode : QStringLiteral("servers"))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_mode == QLatin1String("overview")) {
        auto *card = new Card(tr("Game infrastructure"));
        m_overviewLine = card->addText(QString());
        layout->addWidget(card);
        setServer(server);
    } else if (m_mode == QLatin1String("logs")) {
        auto *card = new Card(tr("Game logs"));
        card->addText(tr("Open an instance in Servers to see its activity or console."));
        layout->addWidget(card);
        layout->addStretch();
    }
}

void InfrastructureView::setServer(const QJsonObject &server)
{
    if (!m_overviewLine)
        return;
    m_overviewLine->setText(GameServerStatusText::overviewLine(server));
    m_overviewLine->setAccessibleName(m_overviewLine->text());
}
