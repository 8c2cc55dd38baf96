#pragma once

#include <QString>

class QLabel;

// A label of the theme showing plain text (texts from the server are never read as markup),
// wrapping long words, styled by object name ("MutedText", "StrongText", …; empty for plain).
QLabel *textLabel(const QString &text, const QString &style = QString());
