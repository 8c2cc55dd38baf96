/*
 * Turns the named colours and sizes into the application's look: one style sheet for the sign-in
 * and workspace screens, plus a base font and palette. apply() sets font and palette on the
 * QApplication and then hands it the text from styleSheet(), which fills numbered placeholders
 * with colours written by hex(). The rules find their widgets through object names and dynamic
 * properties set in the widgets' own code, for instance "MetricValue" in MetricTile or "online" in
 * StatusBadge. A name changed on one side only gives no error; the widget just falls back to the
 * more general rules.
 */
#include "Theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace Theme {

namespace {

// Gives "#rrggbb", the form also used for the colours written straight into the sheet: QColor(16,
// 18, 23) becomes "#101217". The alpha part is dropped, so a translucent colour would come out
// opaque. The result holds no "%", so a later arg() call can't take part of it for a placeholder.
QString hex(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

// QString::arg() gives its values to the lowest numbers still in the text, not to fixed ones. A
// number that drops out of a text therefore shifts the values after it: without any %5 in the
// sign-in part, %6 would get SignInMuted and %7 SignInError. When the last rule using a number
// goes, drop its value from the list and renumber the rest. As an example of the ring's
// arithmetic, a HeaderButton has 1 px of border and 6 px of padding above its text, and with focus
// 2 px and 5 px, 7 px both times.
QString styleSheet()
{
    // Widgets opt in by object name, so a style never leaks into a view that did not ask for it.
    // Keyboard focus shows as a 2 px ring in one colour, unlike hover, in place of the style's
    // own dotted rectangle; where the ring is wider than the normal border the padding gives
    // the pixels back, so nothing moves.
    const QString signIn = QStringLiteral(R"(
QWidget#SignInView { background: %1; color: %2; }
QFrame#SignInCard { background: %3; border: 1px solid %4; border-radius: 16px; }
QFrame#SignInCard QLabel { background: transparent; border: none; color: %2; }
QFrame#SignInCard QLabel#SignInHeading { font-size: 26px; font-weight: 600; }
QFrame#SignInCard QLabel#SignInSubtitle { color: %5; }
QFrame#SignInCard QLabel#SignInError { color: %6; }
QFrame#SignInCard QLineEdit { padding: 10px; background: #101722; color: %2; border: 1px solid %4; border-radius: 8px; }
QFrame#SignInCard QLineEdit:focus { border-color: %8; }
QPushButton#SignInButton { padding: 12px; background: %7; color: white; border: none; border-radius: 8px; }
QPushButton#SignInButton:disabled { background: #2b4a73; color: #d5deea; }
QPushButton#SignInButton:focus { border: 2px solid %8; padding: 10px; outline: none; }
)")
        .arg(hex(SignInBackground), hex(SignInText), hex(SignInCard), hex(SignInCardBorder), hex(SignInMuted),
             hex(SignInError), hex(SignInButton), hex(FocusRing));

    // Where several rules match, more object names win, then more properties and states, then more
    // type names, and on a tie the later rule. The general QLabel rule counts one name and two
    // types, so "QLabel#MutedText" alone, with one name and one type, would lose to it; label
    // rules need the QWidget#WorkspaceFrame prefix. Ties rest on the order here: the 22 px
    // MetricValue of ServerDetail must follow the 28 px one, the missing field's border must
    // follow the :focus one to show while typing, and the buttons' rings must follow their :hover
    // and :checked rules.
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
QWidget#ServerDetail QLabel#MetricValue { font-size: 22px; }
QFrame#Sidebar { background: %4; border-right: 1px solid %5; }
QFrame#HeaderBar { background: %4; border-bottom: 1px solid %5; }
QFrame#Footer { background: %4; border-top: 1px solid %5; }
QFrame#Card, QFrame#MetricTile { background: %6; border: 1px solid %7; border-radius: %8px; }
QFrame#Rule { background: %7; border: none; }
QWidget#WorkspaceFrame QLabel#BrandImage { border-radius: 9px; background: #0c0f14; }
QFrame#WorkspaceBox QLabel#SmallMuted { font-size: 10px; }
QFrame#WorkspaceBox { background: %6; border: 1px solid %7; border-radius: %8px; }
QWidget#WorkspaceFrame QLabel#WorkspaceInitial { background: #2a4f86; color: white; border-radius: 6px; font-weight: 700; }
QPushButton#NavButton { background: transparent; border: 1px solid transparent; border-radius: 6px; text-align: left; }
QPushButton#NavButton:hover { background: #1c2029; }
QPushButton#NavButton:checked { background: %9; border-color: %10; }
QPushButton#NavButton:checked QLabel#NavText { color: %11; }
QWidget#WorkspaceFrame QLabel#CountBadge { background: %12; color: %2; border-radius: 8px; padding: 1px 7px; font-size: 11px; font-weight: 600; }
QPushButton#SidebarLink { background: transparent; border: none; color: %3; text-align: left; padding: 8px 4px; }
QPushButton#SidebarLink:hover { color: %2; }
QPushButton#AccountButton { background: %6; border: 1px solid %7; border-radius: %8px; text-align: left; }
QPushButton#AccountButton:hover { border-color: #3a4250; }
QWidget#WorkspaceFrame QLabel#Avatar { background: #2a4f86; color: white; border-radius: 6px; font-weight: 700; }
QFrame#AccountMenu { background: #1d222b; border: 1px solid %7; border-radius: %8px; }
QPushButton#MenuItem { background: transparent; border: none; color: %2; text-align: left; padding: 7px 8px; border-radius: 5px; }
QPushButton#MenuItem:hover { background: #262c37; }
QPushButton#MenuItem:disabled { color: #5b6270; }
QLineEdit#SearchField { background: %1; color: %2; border: 1px solid %7; border-radius: 6px; padding: 5px 6px; }
QToolButton#IconButton { background: transparent; border: 1px solid transparent; border-radius: 6px; padding: 5px; }
QToolButton#SmallIconButton { background: transparent; border: none; border-radius: 5px; padding: 0; }
QToolButton#SmallIconButton:hover { background: #262c37; }
QToolButton#IconButton:hover { background: #1f242d; border-color: %7; }
QPushButton#HeaderButton, QPushButton#SecondaryButton, QDialog QPushButton { background: %6; color: %2; border: 1px solid %7; border-radius: 6px; padding: 6px 12px; }
QPushButton#HeaderButton:hover, QPushButton#SecondaryButton:hover, QDialog QPushButton:hover { border-color: #3a4250; background: #1e232b; }
QFrame#EnvironmentTag { background: #1f1b14; border: 1px solid #4a3d28; border-radius: 6px; }
QPushButton#PrimaryButton { background: #3869a9; color: white; border: 1px solid #4677b8; border-radius: 6px; padding: 6px 12px; font-weight: 600; }
QPushButton#PrimaryButton:hover { background: #4174b6; }
QPushButton#PrimaryButton:disabled { background: #2b3f5c; color: #9aa6b8; border-color: #2b3f5c; }
QPushButton#DangerButton { background: #2a1b1e; color: #f1b3b3; border: 1px solid #5a2d33; border-radius: 6px; padding: 6px 12px; }
QPushButton#DangerButton:hover { background: #3a2226; }
QPushButton#HeaderButton:disabled, QPushButton#SecondaryButton:disabled, QPushButton#DangerButton:disabled { color: #5b6270; background: #16191f; border-color: #23272f; }
QPushButton#ToggleButton { background: %6; color: %3; border: 1px solid %7; border-radius: 6px; padding: 5px 14px; }
QPushButton#ToggleButton:checked { background: %9; color: %11; border-color: %10; }
QWidget#WorkspaceFrame QLabel#ServerName { font-size: 16px; font-weight: 600; }
QWidget#WorkspaceFrame QLabel#Code { font-family: monospace; background: #12151b; border: 1px solid %7; border-radius: 4px; padding: 2px 6px; color: #c3cad6; }
QFrame#StatusBadge { background: #232833; border: 1px solid #323946; border-radius: 9px; }
QFrame#StatusBadge[online="true"] { background: #15291f; border-color: #245238; }
QWidget#WorkspaceFrame QLabel#StatusDot { background: #7d8594; border-radius: 3px; }
QWidget#WorkspaceFrame QLabel#StatusDot[online="true"] { background: %15; }
QWidget#WorkspaceFrame QLabel#StatusText { font-size: 11px; font-weight: 600; color: #aab2bf; }
QWidget#WorkspaceFrame QLabel#StatusText[online="true"] { color: #7fdcaa; }
QWidget#WorkspaceFrame QLabel#AlertLine { color: #ff9b9b; background: #2a1719; border: 1px solid #4d2a2e; border-radius: 6px; padding: 8px 10px; }
QWidget#WorkspaceFrame QLabel#StatusLine { color: #c9a26c; }
QScrollArea#PlainScroll { background: transparent; }
QAbstractScrollArea#ConsoleOutput { background: #0b0d11; color: #d5dae3; border: 1px solid %7; border-radius: 6px; selection-background-color: #2f4a72; selection-color: white; }
QWidget#ConsoleFindBar { background: %6; border: 1px solid %7; border-radius: 6px; }
QLineEdit#CommandInput { background: #0f1216; color: %2; border: 1px solid %7; border-radius: 6px; padding: 6px 8px; font-family: monospace; }
QLineEdit#CommandInput:disabled { color: #5b6270; }
QWidget#WorkspaceFrame QCheckBox { color: %2; spacing: 6px; }
QWidget#WorkspaceFrame *[formField="true"] { background: #12151b; color: %2; border: 1px solid %7; border-radius: 6px; padding: 5px 7px; }
QWidget#WorkspaceFrame *[formField="true"]:focus { border-color: %10; }
QWidget#WorkspaceFrame *[formField="true"]:disabled { color: #5b6270; background: #15181d; }
QWidget#WorkspaceFrame *[formField="true"][missing="true"] { border-color: #c0575f; }
QComboBox QAbstractItemView { background: #1b1f27; color: %2; border: 1px solid %7; selection-background-color: #2f4a72; selection-color: white; outline: none; }
QFrame#Card[selected="true"] { border-color: %10; }
QPushButton#DraftEntry { background: %6; color: %2; border: 1px solid %7; border-radius: 6px; padding: 7px 9px; text-align: left; }
QPushButton#DraftEntry:hover { background: #1e232b; }
QPushButton#DraftEntry:checked { background: %9; border-color: %10; }
QPushButton#DraftEntry:focus { border-color: %11; }
QPushButton#DraftEntry:disabled { color: #5b6270; }
/* Scroll bars are drawn by these rules alone, in both directions: the base style caches the parts
   it draws under keys of each widget's palette, and would keep entries for every page visited. */
QWidget#WorkspaceFrame QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QWidget#WorkspaceFrame QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QWidget#WorkspaceFrame QScrollBar::handle { background: #2f3541; border-radius: 3px; }
QWidget#WorkspaceFrame QScrollBar::handle:vertical { min-height: 28px; }
QWidget#WorkspaceFrame QScrollBar::handle:horizontal { min-width: 28px; }
QWidget#WorkspaceFrame QScrollBar::handle:hover { background: #3b4250; }
QWidget#WorkspaceFrame QScrollBar::add-line, QWidget#WorkspaceFrame QScrollBar::sub-line { width: 0; height: 0; border: none; }
QWidget#WorkspaceFrame QScrollBar::add-page, QWidget#WorkspaceFrame QScrollBar::sub-page { background: transparent; }
QFrame#BoardColumn { background: #14171d; border: 1px solid %7; border-radius: %8px; }
QFrame#BoardColumn[dropTarget="true"] { border: 1px dashed %11; background: #17202d; }
QFrame#TaskCard { background: %6; border: 1px solid %7; border-radius: 6px; }
QFrame#TaskCard:hover { border-color: #3a4250; }
QFrame#TaskCard:focus { border: 2px solid %16; }
QWidget[formPage="true"] QLineEdit, QWidget[formPage="true"] QPlainTextEdit, QWidget[formPage="true"] QComboBox, QDialog#TaskDialog QLineEdit, QDialog#TaskDialog QPlainTextEdit, QDialog#TaskDialog QComboBox, QDialog#TaskDialog QDateEdit { background: %1; color: %2; border: 1px solid %7; border-radius: 6px; padding: 4px 6px; }
QWidget[formPage="true"] QLineEdit:focus, QWidget[formPage="true"] QPlainTextEdit:focus, QWidget[formPage="true"] QComboBox:focus, QDialog#TaskDialog QLineEdit:focus, QDialog#TaskDialog QPlainTextEdit:focus, QDialog#TaskDialog QComboBox:focus, QDialog#TaskDialog QDateEdit:focus { border-color: %10; }
QWidget[formPage="true"] QTableWidget, QWidget[formPage="true"] QTableView#DataTable, QWidget[formPage="true"] QListView { background: %6; color: %2; border: 1px solid %7; border-radius: 6px; alternate-background-color: #1c2028; }
QWidget[formPage="true"] QToolButton { color: %2; background: transparent; border: none; }
QWidget[formPage="true"] QHeaderView::section { background: #1d222b; color: %3; border: none; padding: 6px; font-weight: 600; }
QDialog { background: %6; color: %2; border: 1px solid %7; }
QDialog QScrollArea, QDialog QScrollArea > QWidget > QWidget { background: transparent; }
QDialog QLabel, QDialog QToolButton { color: %2; background: transparent; border: none; }
QDialog QLabel#CardHeading, QDialog QLabel#CardTitle { font-size: 14px; font-weight: 600; }
QDialog QLabel#MutedText { color: %3; }
QWidget#WorkspaceFrame QTableWidget, QWidget#WorkspaceFrame QTableView#DataTable { background: %6; color: %2; border: 1px solid %7; border-radius: 6px; }
QWidget#WorkspaceFrame QHeaderView::section { background: %4; color: %3; border: none; border-bottom: 1px solid %7; padding: 5px 8px; }
QWidget#WorkspaceFrame QLabel#Toast { background: %13; border: 1px solid %14; border-radius: 6px; padding: 10px 14px; color: %2; }
QPushButton#NavButton:focus, QPushButton#AccountButton:focus, QToolButton#SmallIconButton:focus { border: 2px solid %16; outline: none; }
QPushButton#HeaderButton:focus, QPushButton#SecondaryButton:focus, QDialog QPushButton:focus, QPushButton#PrimaryButton:focus, QPushButton#DangerButton:focus { border: 2px solid %16; padding: 5px 11px; outline: none; }
QPushButton#ToggleButton:focus { border: 2px solid %16; padding: 4px 13px; outline: none; }
QPushButton#MenuItem:focus { border: 2px solid %16; padding: 5px 6px; outline: none; }
QPushButton#SidebarLink:focus { border: 2px solid %16; border-radius: 5px; padding: 6px 2px; outline: none; }
QToolButton#IconButton:focus { border: 2px solid %16; padding: 4px; outline: none; }
QLineEdit#SearchField:focus, QLineEdit#CommandInput:focus { border-color: %16; }
)")
        .arg(hex(WindowBackground), hex(MainText), hex(Muted), hex(Chrome), hex(Separator), hex(Card),
             hex(CardBorder), QString::number(CardRadiusPx), hex(NavCurrentBackground))
        .arg(hex(NavCurrentBorder), hex(NavCurrentText), hex(CountBadge), hex(Toast), hex(ToastBorder), hex(Connected))
        .arg(hex(FocusRing));
    // The three arg() calls have filled the workspace text in turn: nine values went to %1 to %9,
    // six to %10 to %15, and FocusRing to %16. A further colour would be %17, with its value after
    // FocusRing. The parts are joined only now because both count from %1: joined earlier,
    // SignInBackground would also have become the workspace's background.
    return signIn + workspace;
}

// Needs a live QApplication, whose font, palette and sheet serve as defaults for its widgets.
// Calling it again does not pile up rules, since setStyleSheet() replaces the sheet set before;
// for the same reason, rules that other code has put on the application are lost here.
void apply(QApplication &app)
{
    // This is a copy: the family and weight the application already had are kept, and nothing
    // changes on screen until setFont().
    QFont font = app.font();
    // A size in pixels replaces the font's point size and matches the unit of the sheet's
    // font-size rules. Text without such a rule, such as a StrongText label, is drawn at
    // BaseTextPx.
    font.setPixelSize(BaseTextPx);
    app.setFont(font);
    // Widgets that fill their own background (a scroll area's content) take the page colour from
    // the palette rather than from a style rule: a rule for the content of a styled scroll area
    // kept heap behind on every page visit.
    QPalette palette = app.palette();
    // Given without a colour group, the colour applies to the active, inactive and disabled groups
    // alike, so the page keeps its shade when the window loses focus. Roles not set here, Base and
    // Button among them, keep the values they had.
    palette.setColor(QPalette::Window, WindowBackground);
    // Belongs with Window above: text that no sheet rule colours is drawn with it on that
    // background, so the two have to stay readable together.
    palette.setColor(QPalette::WindowText, MainText);
    app.setPalette(palette);
    // Set on the application, the sheet also covers widgets created later. Rules on properties
    // such as "online", "selected" or "missing" are not matched again just because the property
    // changes; the widget's style has to unpolish and polish it, as StatusBadge::setStatus() does.
    app.setStyleSheet(styleSheet());
}

} // namespace Theme
