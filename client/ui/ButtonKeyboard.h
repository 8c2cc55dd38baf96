#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Keyboard use of the buttons inside one widget (the program's window): Enter and Return activate the focused
// button as Space does, and a focused button that becomes disabled hands the focus to
// another control of its panel, or the panel itself, rather than to the next widget of
// the window (which is often the first navigation entry); so does a focused control that is
// removed, to the nearest panel around it that is still shown.
class ButtonKeyboard : public QObject
{
    Q_OBJECT
public:
    explicit ButtonKeyboard(QWidget *scope);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFocus(QWidget *old, QWidget *now);
    // A focused control removed with its card leaves the focus in the nearest panel still shown.
    void keepFocusInPanels(QWidget *now);
    // A focused button that becomes disabled hands the focus on within its panel.
    void followDisabled(QWidget *old, QWidget *now);

    QWidget *m_scope;
    QPointer<QWidget> m_focus;
    QList<QPointer<QWidget>> m_panels;
};
