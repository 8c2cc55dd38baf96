/*
 * A combo box that takes focus by click or Tab but not by wheel, and passes unfocused wheel events
 * on.
 */
#include "ChoiceBox.h"

#include <QWheelEvent>

ChoiceBox::ChoiceBox(const QStringList &values, const QString &accessibleName, QWidget *parent)
    : QComboBox(parent)
{
    addItems(values);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
}

void ChoiceBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}
