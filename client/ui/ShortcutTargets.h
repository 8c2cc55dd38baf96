#pragma once

class QAbstractButton;
class QLineEdit;

// The controls of a page that the workspace's keyboard shortcuts press or focus. A page
// offers what it has; for the rest the frame's own controls answer, or nothing does.
class ShortcutTargets
{
public:
    virtual ~ShortcutTargets() = default;

    // The page's own search field, when it has one.
    virtual QLineEdit *searchField() const { return nullptr; }
    // The page's own "Refresh", which takes the place of the heading's.
    virtual QAbstractButton *refreshButton() const { return nullptr; }
    // The control that leaves the screen shown for the page's first one ("All servers").
    virtual QAbstractButton *backButton() const { return nullptr; }
};
