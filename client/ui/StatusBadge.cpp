/*
 * Shows a text beside a dot and passes the online state to the style sheet as a dynamic property.
 * The constructor calls setStatus() last, once both labels exist, so a new badge is empty and
 * offline.
 */
#include "StatusBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

StatusBadge::StatusBadge(QWidget *parent) : QFrame(parent), m_dot(new QLabel), m_text(new QLabel)
{
    setObjectName(QStringLiteral("StatusBadge"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 9, 3);
    layout->setSpacing(6);
    m_dot->setObjectName(QStringLiteral("StatusDot"));
    m_dot->setFixedSize(7, 7);
    m_text->setObjectName(QStringLiteral("StatusText"));
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_dot);
    layout->addWidget(m_text);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setStatus(QString(), false);
}

void StatusBadge::setStatus(const QString &text, bool online)
{
    m_text->setText(text);
    setAccessibleName(text);
    // m_online starts as false, so without the isValid() test the constructor's call would not set
    // the property.
    if (online != m_online || !property("online").isValid()) {
        m_online = online;
        // The style sheet picks the colours by this property.
        setProperty("online", online);
        const QList<QWidget *> styled{this, m_dot, m_text};
        for (QWidget *widget : styled) {
            widget->setProperty("online", online);
            // Property selectors are matched when a widget is polished, so a change needs a fresh
            // pass.
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
        }
    }
}

QString StatusBadge::text() const
{
    return m_text->text();
}
