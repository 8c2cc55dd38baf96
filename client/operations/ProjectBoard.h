#pragma once

#include "BoardTask.h"
#include "ViewContext.h"

#include <QObject>

#include <optional>

class WorkflowSync;

// The Boards page: the shared task list, its filters and counts, the editor's own copy of one
// task, and moving tasks between stages by dragging or by keyboard.
class ProjectBoard : public QObject
{
    Q_OBJECT
public:
    enum class Tone { Red, Blue, Muted };

    struct Card
    {
        QString id;
        QString priority;
        Tone tone = Tone::Muted;
        QString title;
        QString assignee;   // or "Unassigned"
        QString due;        // "Due: …", or empty
        bool operator==(const Card &) const = default;
    };
    struct Column
    {
        QString stage;
        int count = 0;      // of the cards shown
        QList<Card> cards;
    };

    ProjectBoard(const ViewContext &context, QObject *parent = nullptr);

    QList<BoardTask> tasks() const { return m_tasks; }
    QString errorText() const;
    QString progressText() const;
    QList<Column> columns() const;

    QString searchText() const { return m_search; }
    void setSearchText(const QString &text);
    // "All priorities" or one priority.
    QString priorityFilter() const { return m_priorityFilter; }
    void setPriorityFilter(const QString &filter);
    static QString allPriorities();

    // The editor.
    const std::optional<BoardTask> &editor() const { return m_editor; }
    void openNew(const QString &stage = BoardTask::stages().first());
    void open(const QString &taskId);
    void edit(const BoardTask &task);
    void closeEditor();
    bool editorHoldsExistingTask() const;
    bool canSave() const;
    void save();
    void requestDelete();

    // Moving.
    void startDrag(const QString &taskId) { m_draggedId = taskId; }
    void endDrag() { m_draggedId.clear(); }
    QString draggedId() const { return m_draggedId; }
    void dropOn(const QString &stage);
    // The keyboard's move: one column to the left (-1) or right (+1).
    void shift(const QString &taskId, int columns);

    bool passesFilters(const BoardTask &task) const;

Q_SIGNALS:
    void changed();

private:
    std::optional<BoardTask> find(const QString &id) const;
    void move(const BoardTask &task, const QString &stage);

    ViewContext m_context;
    QList<BoardTask> m_tasks;
    std::optional<BoardTask> m_editor;
    QString m_search;
    QString m_priorityFilter = allPriorities();
    QString m_draggedId;
    WorkflowSync *m_sync;
};
