#pragma once

#include <QIcon>
#include <QString>

class QPushButton;

// A push button of the theme: styled by object name, named for assistive technology after
// the text the user sees, with a pointing cursor. An ampersand is written "&&" in the text.
QPushButton *styledButton(const QString &text, const QString &style, const QIcon &icon = QIcon());
