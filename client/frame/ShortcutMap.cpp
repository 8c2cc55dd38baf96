/*
 * Turns one table of keys into window shortcuts, control tool-tips and the rows of the shortcuts
 * dialog. A key press reaches trigger(), which prefers a control offered by the shown page through
 * ShortcutTargets and otherwise uses the frame's own. Navigation and page are asked for again at
 * each trigger, while the key bindings are made once in the constructor. labelPage() describes the
 * page shown at the time of the call, so it has to run again after a page change.
 */
#include "ShortcutMap.h"

#include "ShortcutTargets.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QShortcut>

namespace {

constexpr int NumberedPages = 9;

ShortcutTargets *targetsOf(QWidget *page)
{
    // The cast gives null for a missing page and for one that does not implement ShortcutTargets;
    // callers treat both as a page that offers nothing.
    return dynamic_cast<ShortcutTargets *>(page);
}

bool usable(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled();
}

// A field that takes typed characters: "?" there is text, not a request for help.
bool typingInto(const QWidget *widget)
{
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

// The frame's page and navigationButton callbacks are called during construction, so they must
// already work when the map is created.
ShortcutMap::ShortcutMap(Workspace &workspace, Frame frame, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_frame(std::move(frame))
{
    // Every key is a window shortcut but Escape, which the frame takes only when the focused
    // control has no use for it: a field or list that answers Escape itself keeps doing so.
    const QList<PageInfo> navigation = m_workspace.navigation();
    for (const Entry &entry : entries(navigation)) {
        if (entry.action == Action::Page)
            label(m_frame.navigationButton(navigation.at(entry.page).id), entry.keys);
        for (const QKeySequence &keys : entry.keys) {
            if (keys == QKeySequence(Qt::Key_Escape))
                continue;
            auto *shortcut = new QShortcut(keys, m_frame.frame);
            shortcut->setContext(Qt::WindowShortcut);
            // F1 shares the help entry with "?", but only "?" is held back in a text field; F1
            // opens the help from there too.
            const bool isQuestionMark = keys == QKeySequence(Qt::Key_Question);
            connect(shortcut, &QShortcut::activated, this, [this, entry, isQuestionMark] {
                if (isQuestionMark && typingInto(QApplication::focusWidget()))
                    return;
                trigger(entry.action, entry.page);
            });
        }
    }
    labelPage();
}

QList<ShortcutMap::Entry> ShortcutMap::entries(const QList<PageInfo> &navigation)
{
    QList<Entry> result;
    // Places count from 0 and keys from 1: place 0 gets Ctrl+1 and place 8 gets Ctrl+9. With 13
    // pages in the navigation, the last four have no key.
    for (int i = 0; i < std::min(int(navigation.size()), NumberedPages); ++i) {
        result.append({Action::Page, {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i))},
                       tr("Open %1").arg(navigation.at(i).name), i});
    }
    result.append({Action::Refresh, {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)},
                   tr("Refresh the page")});
    result.append({Action::Search, {QKeySequence(Qt::CTRL | Qt::Key_F)},
                   tr("Search the page, or filter visible data")});
    result.append({Action::Palette, {QKeySequence(Qt::CTRL | Qt::Key_K)},
                   tr("Go to a page, server, player or ticket")});
    result.append({Action::Back, {QKeySequence(Qt::Key_Escape)},
                   tr("Leave a server for all servers; close a menu or this list")});
    result.append({Action::Help, {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_Question)},
                   tr("Show the keyboard shortcuts")});
    return result;
}

QList<ShortcutMap::Entry> ShortcutMap::entries() const
{
    return entries(m_workspace.navigation());
}

QList<QKeySequence> ShortcutMap::keysOf(Action action) const
{
    for (const Entry &entry : entries()) {
        if (entry.action == action)
            return entry.keys;
    }
    return {};
}

QString ShortcutMap::keysText(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts.append(key.toString(QKeySequence::NativeText));
    return texts.join(QLatin1String(", "));
}

// Gives a tool-tip such as "Refresh (F5, Ctrl+R)", with the button's text standing in for a
// missing accessible name. A null control is skipped, and an empty key list clears an earlier
// tool-tip, which labelPage() relies on when a page takes a key over from the frame.
void ShortcutMap::label(QWidget *control, const QList<QKeySequence> &keys)
{
    if (!control)
        return;
    QString name = control->accessibleName();
    if (auto *button = qobject_cast<QAbstractButton *>(control); button && name.isEmpty())
        name = button->text();
    control->setToolTip(keys.isEmpty() ? QString() : tr("%1 (%2)").arg(name, keysText(keys)));
}

void ShortcutMap::labelPage()
{
    ShortcutTargets *targets = targetsOf(m_frame.page());
    QAbstractButton *refresh = targets ? targets->refreshButton() : nullptr;
    QLineEdit *search = targets ? targets->searchField() : nullptr;
    label(refresh, keysOf(Action::Refresh));
    label(search, keysOf(Action::Search));
    if (targets)
        label(targets->backButton(), keysOf(Action::Back));
    // The frame's controls name the keys only while the page leaves those keys to them.
    label(m_frame.refresh, refresh ? QList<QKeySequence>() : keysOf(Action::Refresh));
    label(m_frame.filter, search ? QList<QKeySequence>() : keysOf(Action::Search));
}

bool ShortcutMap::closeOverlay()
{
    if (m_frame.overlay() == Overlay::None)
        return false;
    m_frame.show(Overlay::None);
    return true;
}

// Pressing the key of the open overlay closes it; pressing the other's key switches straight to
// that one.
bool ShortcutMap::toggle(Overlay overlay)
{
    m_frame.show(m_frame.overlay() == overlay ? Overlay::None : overlay);
    return true;
}

bool ShortcutMap::trigger(Action action, int page)
{
    ShortcutTargets *targets = targetsOf(m_frame.page());
    switch (action) {
    case Action::Page: {
        const QList<PageInfo> navigation = m_workspace.navigation();
        // This catches the default of -1 as well as a place bound at construction that a shorter
        // navigation no longer has.
        if (page < 0 || page >= navigation.size())
            return false;
        closeOverlay();
        m_workspace.navigate(navigation.at(page).id);
        return true;
    }
    case Action::Refresh: {
        QAbstractButton *refresh = targets ? targets->refreshButton() : nullptr;
        // A page control that is hidden or disabled counts as not offered, so the frame's button
        // gets its turn.
        if (!usable(refresh))
            refresh = m_frame.refresh;
        // The overlay closes even when no usable control is found and the result is false.
        closeOverlay();
        if (!usable(refresh))
            return false;
        refresh->click();
        return true;
    }
    case Action::Search: {
        QLineEdit *field = targets ? targets->searchField() : nullptr;
        if (!usable(field))
            field = m_frame.filter;
        closeOverlay();
        if (!usable(field))
            return false;
        field->setFocus(Qt::ShortcutFocusReason);
        // With the old text selected, typing replaces it at once.
        field->selectAll();
        return true;
    }
    case Action::Palette:
        return toggle(Overlay::Palette);
    case Action::Help:
        return toggle(Overlay::Help);
    case Action::Back: {
        // Each press undoes one layer: an open overlay first, then the account menu, and only then
        // the page's back button. The short-circuit keeps the menu open when an overlay has just
        // been closed.
        if (closeOverlay() || m_frame.closeMenu())
            return true;
        QAbstractButton *back = targets ? targets->backButton() : nullptr;
        if (!usable(back))
            return false;
        back->click();
        return true;
    }
    }
    return false;
}
