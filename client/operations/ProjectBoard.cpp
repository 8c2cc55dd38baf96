/*
 * Holds a task board loaded through WorkflowSync, groups its tasks into filtered columns, and
 * keeps an editable copy of one task in m_editor. Saving, deleting and moving send requests and
 * leave m_tasks alone; only a body read by the sync replaces the tasks. The editor closes after a
 * successful answer, provided it still shows the same task.
 */
#include "ProjectBoard.h"

#include "JsonRead.h"
#include "Prompts.h"
#include "WorkflowSync.h"

namespace {

// Any other priority, an empty one included, gets the muted tone.
ProjectBoard::Tone toneOf(const QString &priority)
{
    if (priority == QLatin1String("High") || priority == QLatin1String("Urgent"))
        return ProjectBoard::Tone::Red;
    if (priority == QLatin1String("Normal"))
        return ProjectBoard::Tone::Blue;
    return ProjectBoard::Tone::Muted;
}

} // namespace

ProjectBoard::ProjectBoard(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    m_sync = new WorkflowSync(context, QStringLiteral("/workflow/boards"), [this](const QJsonValue &body) {
        // Returning false rejects the body and keeps the tasks already held.
        if (!body.isObject())
            return false;
        m_tasks = JsonRead::records<BoardTask>(JsonRead::Fields(body).array(QLatin1String("tasks")));
        return true;
    }, this);
    connect(m_sync, &WorkflowSync::changed, this, &ProjectBoard::changed);
}

QString ProjectBoard::allPriorities()
{
    return tr("All priorities");
}

QString ProjectBoard::errorText() const
{
    return m_sync->errorText();
}

// Counts the whole board, regardless of search and priority filter.
QString ProjectBoard::progressText() const
{
    const auto done = std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const BoardTask &task) { return task.isDone(); });
    return QString::number(done) + QStringLiteral(" / ") + QString::number(m_tasks.size()) + tr(" completed");
}

bool ProjectBoard::passesFilters(const BoardTask &task) const
{
    if (m_priorityFilter != allPriorities() && m_priorityFilter != task.priority)
        return false;
    // Case is ignored and the three texts are searched as one, so "fix login" matches a task
    // titled "Fix" with the description "Login page". An empty search matches everything.
    const QString haystack = (task.title + QLatin1Char(' ') + task.description + QLatin1Char(' ') + task.assignee).toLower();
    return haystack.contains(m_search.toLower());
}

// Every stage gets a column, even an empty one, and the count covers only cards that pass the
// filters. A task whose stage is not in stages() appears in no column, though progressText() still
// counts it.
QList<ProjectBoard::Column> ProjectBoard::columns() const
{
    QList<Column> columns;
    for (const QString &stage : BoardTask::stages()) {
        Column column{stage, 0, {}};
        for (const BoardTask &task : m_tasks) {
            if (task.stage != stage || !passesFilters(task))
                continue;
            column.cards.append({task.id, task.priority, toneOf(task.priority), task.title,
                                 task.assignee.isEmpty() ? tr("Unassigned") : task.assignee,
                                 task.due.isEmpty() ? QString() : tr("Due: ") + task.due});
        }
        column.count = int(column.cards.size());
        columns.append(column);
    }
    return columns;
}

void ProjectBoard::setSearchText(const QString &text)
{
    m_search = text;
    Q_EMIT changed();
}

void ProjectBoard::setPriorityFilter(const QString &filter)
{
    m_priorityFilter = filter;
    Q_EMIT changed();
}

std::optional<BoardTask> ProjectBoard::find(const QString &id) const
{
    for (const BoardTask &task : m_tasks) {
        if (task.id == id)
            return task;
    }
    return std::nullopt;
}

void ProjectBoard::openNew(const QString &stage)
{
    m_editor = BoardTask::fresh(stage);
    Q_EMIT changed();
}

void ProjectBoard::open(const QString &taskId)
{
    // An id that is no longer on the board leaves the editor empty, that is, closed.
    m_editor = find(taskId);
    Q_EMIT changed();
}

void ProjectBoard::edit(const BoardTask &task)
{
    // A late edit after closing must not open the editor again.
    if (!m_editor)
        return;
    m_editor = task;
    Q_EMIT changed();
}

void ProjectBoard::closeEditor()
{
    m_editor.reset();
    Q_EMIT changed();
}

// False for a new task until the board holds its id, so requestDelete() does nothing for one.
bool ProjectBoard::editorHoldsExistingTask() const
{
    return m_editor && find(m_editor->id).has_value();
}

bool ProjectBoard::canSave() const
{
    return m_editor && !m_editor->title.trimmed().isEmpty();
}

void ProjectBoard::save()
{
    if (!canSave())
        return;
    // The id is copied because the editor may show another task, or none, when the answer arrives.
    const QString id = m_editor->id;
    m_sync->act({{QStringLiteral("action"), QStringLiteral("task")}, {QStringLiteral("id"), id},
                 {QStringLiteral("task"), m_editor->toJson()}},
                [this, id](std::optional<QJsonValue> answer) {
                    // The editor closes only if it still shows the task that was saved.
                    if (answer && m_editor && m_editor->id == id)
                        closeEditor();
                });
}

void ProjectBoard::requestDelete()
{
    if (!editorHoldsExistingTask())
        return;
    // Copied before the question is asked: the answer applies to the task the user was asked
    // about, whatever the editor holds by then.
    const QString id = m_editor->id;
    m_context.prompts.confirm({tr("Delete task"), tr("Delete this task?")}, this, [this, id](bool yes) {
        if (!yes)
            return;
        m_sync->act({{QStringLiteral("action"), QStringLiteral("delete")}, {QStringLiteral("id"), id}},
                    [this, id](std::optional<QJsonValue> answer) {
                        if (answer && m_editor && m_editor->id == id)
                            closeEditor();
                    });
    });
}

// Sends a changed copy of the whole task; the card stays in its column until new tasks are read.
void ProjectBoard::move(const BoardTask &task, const QString &stage)
{
    BoardTask moved = task;
    moved.stage = stage;
    m_sync->act({{QStringLiteral("action"), QStringLiteral("task")}, {QStringLiteral("id"), task.id},
                 {QStringLiteral("task"), moved.toJson()}});
}

void ProjectBoard::dropOn(const QString &stage)
{
    // Taking the id also clears it, so a drag is used up by one drop even when nothing moves.
    const QString id = std::exchange(m_draggedId, QString());
    if (id.isEmpty())
        return;
    const std::optional<BoardTask> task = find(id);
    if (task && task->stage != stage)
        move(*task, stage);
}

// Moves a task by a number of columns, negative to the left: from index 1, -1 gives 0 and the move
// is sent; from index 0 it gives -1 and is ignored.
void ProjectBoard::shift(const QString &taskId, int columns)
{
    const std::optional<BoardTask> task = find(taskId);
    if (!task)
        return;
    const qsizetype from = BoardTask::stages().indexOf(task->stage);
    const qsizetype to = from + columns;
    // An unknown stage has index -1, and without the first test a shift by 1 would land it at 0,
    // the first stage.
    if (from < 0 || to < 0 || to >= BoardTask::stages().size())
        return;
    move(*task, BoardTask::stages().at(to));
}
