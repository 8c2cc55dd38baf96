/*
 * Lets Enter and Return press the focused button and keeps the keyboard focus near its place when
 * a control is disabled or removed. An application-wide event filter handles the keys, and
 * focusChanged drives the rest. On a focus change, m_focus and m_panels record the new control and
 * the cards around it, since these cannot be looked up once it is gone. Corrections run as queued
 * calls, after the change is complete, and give way when the focus is already in the right panel.
 */
#include "ButtonKeyboard.h"

#include "Card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Falls back to the direct parent when no Card encloses the widget, which is null for a widget
// without a parent.
QWidget *panelOf(QWidget *widget)
{
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<Card *>(ancestor))
            return ancestor;
    }
    return widget->parentWidget();
}

bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

// The panels around widget, innermost first.
QList<QPointer<QWidget>> panelsAround(QWidget *widget)
{
    QList<QPointer<QWidget>> panels;
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<Card *>(ancestor))
            panels.append(ancestor);
    }
    return panels;
}

// The next control of the panel in tab order after from, or none.
QWidget *nextInPanel(QWidget *panel, QWidget *from)
{
    // The focus chain is a ring, so the search wraps round to controls before from and ends when
    // it meets from again.
    for (QWidget *widget = from->nextInFocusChain(); widget && widget != from; widget = widget->nextInFocusChain()) {
        if (panel->isAncestorOf(widget) && takesTabFocus(widget))
            return widget;
    }
    return nullptr;
}

} // namespace

ButtonKeyboard::ButtonKeyboard(QWidget *scope) : QObject(scope), m_scope(scope)
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &ButtonKeyboard::followFocus);
}

bool ButtonKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keypad Enter carries KeypadModifier, which is ignored; Enter with Ctrl, Shift or Alt is not
    // handled here.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled() || !m_scope->isAncestorOf(button))
        return false;
    // Holding the key clicks once; its repeats are still consumed so that nothing else acts on
    // them.
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

// The first call looks after a control that is no longer shown, the second after one disabled
// while it had the focus.
void ButtonKeyboard::followFocus(QWidget *old, QWidget *now)
{
    keepFocusInPanels(now);
    followDisabled(old, now);
}

void ButtonKeyboard::keepFocusInPanels(QWidget *now)
{
    if (now == m_focus)
        return;
    // The queued call gets copies of m_focus and m_panels, because both are overwritten at the end
    // of this method.
    if (m_focus) {
        // Deferred: whether the control that had the focus is gone shows once the change is over.
        QMetaObject::invokeMethod(
            this,
            [focus = m_focus, panels = m_panels] {
                if (focus && focus->isVisible())
                    return; // still there: the user moved on
                // Innermost first: a panel that is gone, hidden or disabled passes the search to
                // the next one out.
                for (const QPointer<QWidget> &panel : panels) {
                    if (!panel || !panel->isVisible() || !panel->isEnabled())
                        continue;
                    if (QWidget *current = QApplication::focusWidget(); current && panel->isAncestorOf(current))
                        return;
                    QWidget *next = nextInPanel(panel, panel);
                    (next ? next : panel.data())->setFocus(Qt::OtherFocusReason);
                    return;
                }
            },
            Qt::QueuedConnection);
    }
    const bool inScope = now && m_scope->isAncestorOf(now);
    m_focus = inScope ? now : nullptr;
    m_panels = inScope ? panelsAround(now) : QList<QPointer<QWidget>>();
}

void ButtonKeyboard::followDisabled(QWidget *old, QWidget *now)
{
    // Qt moves the focus on from a widget as it is disabled, so the old widget is already disabled here.
    if (!old || old->isEnabled() || !m_scope->isAncestorOf(old))
        return;
    QWidget *panel = panelOf(old);
    if (!panel || (now && panel->isAncestorOf(now)))
        return;
    // Deferred: the old widget may be going away together with its panel.
    QMetaObject::invokeMethod(
        this,
        [old = QPointer<QWidget>(old), panel = QPointer<QWidget>(panel)] {
            if (!panel || !panel->isVisible() || !panel->isEnabled())
                return;
            if (QWidget *focus = QApplication::focusWidget(); focus && panel->isAncestorOf(focus))
                return;
            // Continues after the old control if it still exists, otherwise from the panel itself;
            // with no candidate the panel takes the focus.
            QWidget *next = nextInPanel(panel, old ? old.data() : panel.data());
            (next ? next : panel.data())->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}
