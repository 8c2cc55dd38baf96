#pragma once

#include "ProjectBoard.h"
#include "ShortcutTargets.h"
#include "TaskEditorDialog.h"

#include <QPointer>
#include <QWidget>

class AlertLine;
class BoardColumn;
class QComboBox;
class QLabel;
class QLineEdit;

// The Boards page: toolbar with search and priority filter, the progress line, five
// columns of cards, and the task editor dialog.
class BoardView : public QWidget, public ShortcutTargets
{
    Q_OBJECT
public:
    explicit BoardView(const ViewContext &context, QWidget *parent = nullptr);

    ProjectBoard &logic() const { return *m_logic; }
    TaskEditorDialog *editorDialog() const { return m_dialog; }
    QLineEdit *searchField() const override { return m_search; }

private:
    void render();
    void followEditor();

    ProjectBoard *m_logic;
    QLineEdit *m_search;
    QComboBox *m_priority;
    AlertLine *m_alert;
    QLabel *m_progress;
    QList<BoardColumn *> m_columns;
    QPointer<TaskEditorDialog> m_dialog;
};
