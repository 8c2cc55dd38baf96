/*
 * Makes a parentless label and leaves its object name unset when style is empty.
 */
#include "TextLabel.h"

#include <QLabel>

QLabel *textLabel(const QString &text, const QString &style)
{
    auto *label = new QLabel(text);
    if (!style.isEmpty())
        label->setObjectName(style);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
