/*
 * Builds a framed panel whose one vertical layout takes an optional heading row first and then
 * whatever is added later.
 */
#include "Card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Card::Card(const QString &heading, QWidget *parent) : QFrame(parent), m_body(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("Card"));
    setPadding(18, 16);
    m_body->setSpacing(10);
    if (!heading.isEmpty()) {
        m_headingRow = new QHBoxLayout;
        auto *title = new QLabel(heading);
        title->setObjectName(QStringLiteral("CardHeading"));
        m_headingRow->addWidget(title);
        // The stretch takes up the spare width, so widgets added to the row afterwards sit at the
        // right.
        m_headingRow->addStretch();
        m_body->addLayout(m_headingRow);
    }
}

void Card::setPadding(int horizontal, int vertical)
{
    m_body->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

void Card::addHeadingWidget(QWidget *widget)
{
    // A card built with an empty heading has no row.
    if (m_headingRow)
        m_headingRow->addWidget(widget);
}

QLabel *Card::addText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("MutedText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    m_body->addWidget(label);
    return label;
}
