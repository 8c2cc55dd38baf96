#include "FormFields.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace {

// A selector or date field that the pointer merely passes over while the user scrolls the
// form would otherwise take the wheel and change its value unnoticed; until it has focus,
// the wheel goes on to the form around it.
class WheelToForm : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Wheel || !field || field->hasFocus())
            return false;
        for (QWidget *outer = field->parentWidget(); outer; outer = outer->parentWidget()) {
            if (auto *scroll = qobject_cast<QAbstractScrollArea *>(outer)) {
                QApplication::sendEvent(scroll->viewport(), event);
                return true;
            }
        }
        event->ignore();
        return true;
    }
};

} // namespace

namespace FormFields {

void prepare(QWidget *field, const QString &accessibleName)
{
    field->setProperty("formField", true);
    field->setAccessibleName(accessibleName);
    if (qobject_cast<QComboBox *>(field) || qobject_cast<QAbstractSpinBox *>(field)) {
        field->setFocusPolicy(Qt::StrongFocus); // a wheel turn alone does not focus it
        field->installEventFilter(new WheelToForm(field));
    }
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

QScrollArea *plainScroll(QWidget *content, Qt::ScrollBarPolicy horizontal)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PlainScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(horizontal);
    scroll->setWidget(content);
    return scroll;
}

} // namespace FormFields
