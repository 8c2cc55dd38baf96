#pragma once

#include <QColor>
#include <QString>

class QApplication;

// The one dark theme: colours that carry meaning, and the style sheet built from them.
namespace Theme {

inline constexpr int BaseTextPx = 13;

// Sign-in
inline const QColor SignInBackground{0x10, 0x17, 0x22};
inline const QColor SignInText{0xe5, 0xed, 0xf8};
inline const QColor SignInCard{0x18, 0x23, 0x33};
inline const QColor SignInCardBorder{0x30, 0x43, 0x5c};
inline const QColor SignInMuted{0x9a, 0xae, 0xc8};
inline const QColor SignInError{0xff, 0x9b, 0x9b};
inline const QColor SignInButton{0x38, 0x69, 0xa9};

// Workspace
inline const QColor WindowBackground{0x10, 0x12, 0x17};
inline const QColor MainText{0xe4, 0xe7, 0xed};
inline const QColor Chrome{0x15, 0x18, 0x1e};
inline const QColor Separator{0x28, 0x2c, 0x35};
inline const QColor Card{0x19, 0x1d, 0x24};
inline const QColor CardBorder{0x2c, 0x32, 0x3d};
inline constexpr int CardRadiusPx = 7;
inline const QColor NavCurrentText{0xb6, 0xd0, 0xf8};
inline const QColor NavCurrentBackground{0x25, 0x32, 0x47};
inline const QColor NavCurrentBorder{0x35, 0x45, 0x5d};
inline const QColor CountBadge{0x2b, 0x30, 0x3b};
inline const QColor Connected{0x39, 0xb8, 0x7c};
inline const QColor Amber{0xc9, 0xa2, 0x6c};
inline const QColor Toast{0x29, 0x31, 0x3d};
inline const QColor ToastBorder{0x43, 0x51, 0x6a};
inline const QColor Muted{0x8b, 0x93, 0xa3};
// The keyboard focus ring, on every control of both screens.
inline const QColor FocusRing{0x7f, 0xb2, 0xff};
// Console lines by level, and the trend line under a figure.
inline const QColor Warning = Amber;
inline const QColor Danger{0xff, 0x9b, 0x9b};
inline const QColor Trend{0x5f, 0x9c, 0xf0};
// Found text in the console; the current match stands out.
inline const QColor Match{0x5a, 0x4a, 0x22};
inline const QColor CurrentMatch{0x9a, 0x6c, 0x10};

// Applies the base font size, the window colours and the style sheet to the whole program.
void apply(QApplication &app);
QString styleSheet();

} // namespace Theme
