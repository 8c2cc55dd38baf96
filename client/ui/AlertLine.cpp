/*
 * Keeps the text, accessible name and visibility of a message line in step, and announces a new
 * non-empty text.
 */
#include "AlertLine.h"

#include <QAccessible>

AlertLine::AlertLine(Kind kind, QWidget *parent) : QLabel(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Alert ? QStringLiteral("AlertLine") : QStringLiteral("StatusLine"));
    setTextFormat(Qt::PlainText); // messages come from the server
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    hide();
}

void AlertLine::setMessage(const QString &text)
{
    // Compared before setText() replaces the old text, so repeating a message sends no second
    // event below.
    const bool changed = text != this->text();
    setText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
    if (changed && !text.isEmpty()) {
        QAccessibleEvent event(this, m_kind == Kind::Alert ? QAccessible::Alert : QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
