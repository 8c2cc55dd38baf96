#pragma once

#include "ProjectBoard.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "Task details": edits the board's editor copy field by field; the board decides what
// saving, deleting and closing do.
class TaskEditorDialog : public QDialog
{
    Q_OBJECT
public:
    TaskEditorDialog(ProjectBoard &board, QWidget *parent);

    // Shows the editor copy without disturbing the field being typed in.
    void render();

protected:
    void reject() override;

private:
    void changeTask(const std::function<void(BoardTask &)> &change);

    ProjectBoard &m_board;
    QLineEdit *m_title;
    QPlainTextEdit *m_description;
    QLineEdit *m_assignee;
    QDateEdit *m_due;
    QComboBox *m_priority;
    QComboBox *m_status;
    QToolButton *m_historyToggle;
    QLabel *m_history;
    QPushButton *m_delete;
    QPushButton *m_save;
};
