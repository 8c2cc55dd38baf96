#pragma once

#include <QScrollArea>
#include <QString>

class QWidget;

// Small helpers of the editing pages.
namespace FormFields {

// Styles the widget as a form field of the theme and names it for assistive technology.
// A selector or date field takes the mouse wheel only while it has focus.
void prepare(QWidget *field, const QString &accessibleName);
// Marks a required field that keeps a form from being saved.
void markMissing(QWidget *field, bool missing);
// Enables or disables the widget; focus on a widget being disabled moves to fallback
// instead of to the next widget in the chain, far from where the user works.
void setEnabledKeepingFocus(QWidget *widget, bool enabled, QWidget *fallback);
// A frameless, transparent scroll area around content that sizes with it.
QScrollArea *plainScroll(QWidget *content, Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAsNeeded);

} // namespace FormFields
