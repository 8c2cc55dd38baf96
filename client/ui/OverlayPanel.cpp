#include "OverlayPanel.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

OverlayPanel::OverlayPanel(QWidget *parent, int cardWidth)
    : QWidget(parent), m_card(new QFrame), m_body(new QVBoxLayout(m_card))
{
    m_card->setObjectName(QStringLiteral("Card"));
    m_card->setFixedWidth(cardWidth);
    // The fields of a dialog card, in the workspace's dark look.
    m_card->setStyleSheet(QStringLiteral(
        "QPlainTextEdit, QComboBox { background: #101217; color: #e4e7ed; border: 1px solid #2c323d;"
        " border-radius: 6px; padding: 4px 6px; }"
        " QPlainTextEdit:focus, QComboBox:focus { border-color: #6f95d0; }"
        " QComboBox QAbstractItemView { background: #191d24; color: #e4e7ed; selection-background-color: #253247; }"));
    m_body->setContentsMargins(18, 16, 18, 16);
    m_body->setSpacing(10);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    // Centred between stretches rather than by alignment, so the card's wrapped labels are
    // measured at the card's own width, not the overlay's.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_card);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch(2);
    parent->installEventFilter(this);
    hide();
}

void OverlayPanel::setOpen(bool open)
{
    if (open == isVisible())
        return;
    setGeometry(parentWidget()->rect());
    setVisible(open);
    if (open)
        raise();
}

bool OverlayPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(8, 10, 14, 170));
}
