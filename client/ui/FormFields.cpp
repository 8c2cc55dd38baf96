#include "FormFields.h"

#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace FormFields {

void prepare(QWidget *field, const QString &accessibleName)
{
    field->setProperty("formField", true);
    field->setAccessibleName(accessibleName);
}

void markMissing(QWidget *field, bool missing)
{
    if (field->property("missing").toBool() == missing)
        return;
    field->setProperty("missing", missing);
    // The style sheet reads the property only when the widget is polished again.
    field->style()->unpolish(field);
    field->style()->polish(field);
}

void setEnabledKeepingFocus(QWidget *widget, bool enabled, QWidget *fallback)
{
    if (!enabled && widget->hasFocus())
        fallback->setFocus(Qt::OtherFocusReason);
    widget->setEnabled(enabled);
}

QScrollArea *plainScroll(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PlainScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

} // namespace FormFields
