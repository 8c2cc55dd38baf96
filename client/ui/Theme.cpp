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
    const QString signIn = QStringLiteral(R"(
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

    const QString workspace = QStringLiteral(R"(
QWidget#WorkspaceFrame { background: %1; color: %2; }
QWidget#WorkspaceFrame QLabel { color: %2; background: transparent; }
QWidget#WorkspaceFrame QLabel#MutedText { color: %3; }
QWidget#WorkspaceFrame QLabel#SmallMuted { color: %3; font-size: 11px; }
QWidget#WorkspaceFrame QLabel#DimText { color: #4b5261; }
QWidget#WorkspaceFrame QLabel#StrongText { font-weight: 600; }
QWidget#WorkspaceFrame QLabel#SmallStrong { font-size: 11px; font-weight: 600; letter-spacing: 1px; }
QWidget#WorkspaceFrame QLabel#SectionLabel { color: #6c7482; font-size: 11px; font-weight: 600; padding: 4px 6px; }
QWidget#WorkspaceFrame QLabel#VersionLine { color: #6c7482; font-size: 11px; padding: 6px 6px 0 6px; }
QWidget#WorkspaceFrame QLabel#PageTitle { font-size: 20px; font-weight: 600; }
QWidget#WorkspaceFrame QLabel#CardHeading { font-size: 14px; font-weight: 600; }
QWidget#WorkspaceFrame QLabel#MetricValue { font-size: 28px; font-weight: 600; }
QFrame#Sidebar { background: %4; border-right: 1px solid %5; }
QFrame#HeaderBar { background: %4; border-bottom: 1px solid %5; }
QFrame#Footer { background: %4; border-top: 1px solid %5; }
QFrame#Card, QFrame#MetricTile { background: %6; border: 1px solid %7; border-radius: %8px; }
QFrame#Rule { background: %7; border: none; }
QLabel#BrandImage { border-radius: 9px; background: #0c0f14; }
QFrame#WorkspaceBox QLabel#SmallMuted { font-size: 10px; }
QFrame#WorkspaceBox { background: %6; border: 1px solid %7; border-radius: %8px; }
QLabel#WorkspaceInitial { background: #2a4f86; color: white; border-radius: 6px; font-weight: 700; }
QPushButton#NavButton { background: transparent; border: 1px solid transparent; border-radius: 6px; text-align: left; }
QPushButton#NavButton:hover { background: #1c2029; }
QPushButton#NavButton:checked { background: %9; border-color: %10; }
QPushButton#NavButton:checked QLabel#NavText { color: %11; }
QLabel#CountBadge { background: %12; color: %2; border-radius: 8px; padding: 1px 7px; font-size: 11px; font-weight: 600; }
QPushButton#SidebarLink { background: transparent; border: none; color: %3; text-align: left; padding: 8px 10px; }
QPushButton#SidebarLink:hover { color: %2; }
QPushButton#AccountButton { background: %6; border: 1px solid %7; border-radius: %8px; text-align: left; }
QPushButton#AccountButton:hover { border-color: #3a4250; }
QLabel#Avatar { background: #2a4f86; color: white; border-radius: 6px; font-weight: 700; }
QFrame#AccountMenu { background: #1d222b; border: 1px solid %7; border-radius: %8px; }
QPushButton#MenuItem { background: transparent; border: none; color: %2; text-align: left; padding: 7px 8px; border-radius: 5px; }
QPushButton#MenuItem:hover { background: #262c37; }
QPushButton#MenuItem:disabled { color: #5b6270; }
QLineEdit#SearchField { background: %1; color: %2; border: 1px solid %7; border-radius: 6px; padding: 5px 6px; }
QLineEdit#SearchField:focus { border-color: %10; }
QToolButton#IconButton { background: transparent; border: 1px solid transparent; border-radius: 6px; padding: 5px; }
QToolButton#IconButton:hover { background: #1f242d; border-color: %7; }
QPushButton#HeaderButton, QPushButton#SecondaryButton { background: %6; color: %2; border: 1px solid %7; border-radius: 6px; padding: 6px 12px; }
QPushButton#HeaderButton:hover, QPushButton#SecondaryButton:hover { border-color: #3a4250; background: #1e232b; }
QFrame#EnvironmentTag { background: #1f1b14; border: 1px solid #4a3d28; border-radius: 6px; }
QLabel#Toast { background: %13; border: 1px solid %14; border-radius: 6px; padding: 10px 14px; color: %2; }
)")
        .arg(hex(WindowBackground), hex(MainText), hex(Muted), hex(Chrome), hex(Separator), hex(Card),
             hex(CardBorder), QString::number(CardRadiusPx), hex(NavCurrentBackground))
        .arg(hex(NavCurrentBorder), hex(NavCurrentText), hex(CountBadge), hex(Toast), hex(ToastBorder));
    return signIn + workspace;
}

void apply(QApplication &app)
{
    QFont font = app.font();
    font.setPixelSize(BaseTextPx);
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

} // namespace Theme
