/*
 * Makes a parentless button whose accessible name has "&&" turned back into "&", so "Save &&
 * close" is announced as "Save & close".
 */
#include "StyledButton.h"

#include <QPushButton>

QPushButton *styledButton(const QString &text, const QString &style, const QIcon &icon)
{
    auto *button = new QPushButton(icon, text);
    button->setObjectName(style);
    button->setAccessibleName(QString(text).replace(QLatin1String("&&"), QLatin1String("&")));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
