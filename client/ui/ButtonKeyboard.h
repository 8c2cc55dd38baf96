#pragma once

#include <QObject>

class QWidget;

// Keyboard use of the buttons inside one widget (the program's window): Enter and Return activate the focused
// button as Space does, and a focused button that becomes disabled hands the focus to
// another control of its panel, or the panel itself, rather than to the next widget of
// the window (which is often the first navigation entry).
class ButtonKeyboard : public QObject
{
    Q_OBJECT
public:
    explicit ButtonKeyboard(QWidget *scope);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFocus(QWidget *old, QWidget *now);

    QWidget *m_scope;
};
