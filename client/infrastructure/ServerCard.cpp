/*
 * Builds a push button whose face is a layout of labels instead of a button text. The constructor
 * creates the fixed structure and then calls setSummary, which is also the way to refresh the
 * texts later. Child widgets let the mouse through, so the whole area acts as one button.
 */
#include "ServerCard.h"

#include "GameServerLabels.h"
#include "Icons.h"
#include "StatusBadge.h"
#include "Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A label that shows its text literally and ignores the mouse. Without the attribute, the label
// under the pointer would receive the hover and press events instead of the card.
QLabel *passive(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *iconLabel(const QString &name, int size, const QColor &colour)
{
    QLabel *label = passive(QString());
    label->setPixmap(Icons::pixmap(name, size, colour, 2.0));
    return label;
}

} // namespace

ServerCard::ServerCard(const ServerSummary &summary, QWidget *parent)
    : QPushButton(parent), m_id(summary.id), m_status(new StatusBadge),
      m_name(passive(QStringLiteral("ServerName"))), m_version(passive(QStringLiteral("MutedText"))),
      m_players(passive(QStringLiteral("SmallMuted"))), m_heartbeat(passive(QStringLiteral("SmallMuted")))
{
    setObjectName(QStringLiteral("ServerCard"));
    setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addWidget(iconLabel(QStringLiteral("box"), 20, Theme::NavCurrentText));
    top->addStretch();
    // The badge is not made by passive, so it needs the attribute set here.
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(m_status);
    layout->addLayout(top);
    m_name->setWordWrap(true);
    layout->addWidget(m_name);
    layout->addWidget(m_version);

    auto *rule = new QFrame;
    rule->setObjectName(QStringLiteral("Rule"));
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(rule);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(6);
    footer->addWidget(iconLabel(QStringLiteral("people"), 14, Theme::Muted));
    footer->addWidget(m_players);
    footer->addStretch();
    footer->addWidget(iconLabel(QStringLiteral("clock"), 14, Theme::Muted));
    footer->addWidget(m_heartbeat);
    layout->addLayout(footer);
    setSummary(summary);
}

// Replaces the texts and leaves m_id alone, so the summary must belong to the server the card was
// made for.
void ServerCard::setSummary(const ServerSummary &summary)
{
    m_status->setStatus(summary.badge.text, summary.badge.online);
    m_name->setText(summary.name);
    m_version->setText(summary.versionLine);
    m_players->setText(summary.players);
    m_heartbeat->setText(summary.heartbeat);
    // The button has no text of its own, so a screen reader gets the name and the status from
    // here.
    setAccessibleName(summary.name);
    setAccessibleDescription(summary.badge.text);
}

QSize ServerCard::sizeHint() const
{
    // The constructor installs the layout, so it exists by the time a parent asks for a size.
    return layout()->sizeHint();
}

QSize ServerCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}
