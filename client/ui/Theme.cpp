#include "Theme.h"

#include <QApplication>
#include <QFont>

namespace Theme {

namespace {

QString hex(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

QString styleSheet()
{
    // Widgets opt in by object name, so a style never leaks into a view that did not ask for it.
    return QStringLiteral(R"(
QWidget#SignInView { background: %1; color: %2; }
QFrame#SignInCard { background: %3; border: 1px solid %4; border-radius: 16px; }
QFrame#SignInCard QLabel { background: transparent; border: none; color: %2; }
QFrame#SignInCard QLabel#SignInHeading { font-size: 26px; font-weight: 600; }
QFrame#SignInCard QLabel#SignInSubtitle { color: %5; }
QFrame#SignInCard QLabel#SignInError { color: %6; }
QFrame#SignInCard QLineEdit { padding: 10px; background: #101722; color: %2; border: 1px solid %4; border-radius: 8px; }
QFrame#SignInCard QLineEdit:focus { border-color: %7; }
QPushButton#SignInButton { padding: 12px; background: %7; color: white; border: none; border-radius: 8px; }
QPushButton#SignInButton:disabled { background: #2b4a73; color: #d5deea; }
)")
        .arg(hex(SignInBackground), hex(SignInText), hex(SignInCard), hex(SignInCardBorder), hex(SignInMuted),
             hex(SignInError), hex(SignInButton));
}

void apply(QApplication &app)
{
    QFont font = app.font();
    font.setPixelSize(BaseTextPx);
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

} // namespace Theme
