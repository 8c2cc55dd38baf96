#pragma once

#include "PageTable.h"

#include <QKeySequence>
#include <QObject>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;
class Workspace;

// The workspace's keyboard shortcuts: one table of keys and what they do, listed as it stands
// in the shortcuts dialog and in the tool-tips of the controls the keys press. Pages take
// part through ShortcutTargets; where a page offers nothing, the frame's own control answers.
class ShortcutMap : public QObject
{
    Q_OBJECT
public:
    enum class Action { Page, Refresh, Search, Palette, Back, Help };
    enum class Overlay { None, Palette, Help };

    struct Entry
    {
        Action action = Action::Help;
        QList<QKeySequence> keys;
        QString description;
        int page = -1;   // Action::Page: the place in the navigation
    };

    // What the frame lends the shortcuts.
    struct Frame
    {
        QWidget *frame = nullptr;            // where the keys are heard
        QAbstractButton *refresh = nullptr;  // the heading's "Refresh"
        QLineEdit *filter = nullptr;         // the header's filter field
        std::function<QWidget *()> page;     // the page shown
        std::function<QAbstractButton *(PageId)> navigationButton;
        std::function<Overlay()> overlay;    // the one shown over the window
        std::function<void(Overlay)> show;   // Overlay::None closes it
        std::function<bool()> closeMenu;     // the account menu; false when it was closed
    };

    ShortcutMap(Workspace &workspace, Frame frame, QObject *parent = nullptr);

    // Every shortcut in the order the dialog lists them; Ctrl+1… name the navigation given.
    static QList<Entry> entries(const QList<PageInfo> &navigation);
    QList<Entry> entries() const;
    static QString keysText(const QList<QKeySequence> &keys);

    // Does what the action does on the page shown; false when it does nothing there.
    bool trigger(Action action, int page = -1);
    // The tool-tips of the page's controls, and of the frame's where they stand in for it.
    void labelPage();

private:
    static void label(QWidget *control, const QList<QKeySequence> &keys);
    QList<QKeySequence> keysOf(Action action) const;
    bool closeOverlay();
    bool toggle(Overlay overlay);

    Workspace &m_workspace;
    Frame m_frame;
};
