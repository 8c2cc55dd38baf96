/*
 * Serves a board of tasks, each kept as a JSON object under its id. Reading returns the whole
 * board; every change comes through one POST route, where act() picks saveTask() or deleteTask()
 * by the action named in the body. A save replaces the stored object as a whole apart from its
 * history, which is carried over and extended by one line. Both kinds of change write to the staff
 * audit after the store has been updated.
 */
#include "BoardApi.h"

#include "WorkflowTerms.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "storage/AuditStore.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

ApiResponse invalid(const QString &message)
{
    return ApiResponse::error(Status::BadRequest, message);
}

} // namespace

BoardApi::BoardApi(Database &database, AuditStore &audit)
    : m_tasks(database, QStringLiteral("board_tasks"))
    , m_audit(audit)
{
}

void BoardApi::addRoutes(Router &router)
{
    router.add(Method::Get, QStringLiteral("/workflow/boards"), Access::staff(),
               [this](const ApiRequest &) { return list(); });
    router.add(Method::Post, QStringLiteral("/workflow/boards"), Access::staff(),
               [this](const ApiRequest &r) { return act(r); });
}

ApiResponse BoardApi::list() const
{
    QJsonArray tasks;
    for (const QJsonObject &task : m_tasks.all())
        tasks.append(task);
    return ApiResponse::json({{QStringLiteral("tasks"), tasks}});
}

// Actions match exactly, so "Task" is answered as unknown. The id is checked here for both
// handlers, which read it again without a check.
ApiResponse BoardApi::act(const ApiRequest &request)
{
    if (auto missing = requireStrings(request.body, {QLatin1StringView("action"), QLatin1StringView("id")}))
        return *missing;
    const QString action = request.body.value(QLatin1String("action")).toString();
    if (action == QLatin1String("task"))
        return saveTask(request);
    if (action == QLatin1String("delete"))
        return deleteTask(request);
    return invalid(QStringLiteral("Unknown action: %1").arg(action));
}

// Creates the task if the id is new and replaces it otherwise. All checks come before the store is
// touched, so a refused request changes nothing. A field the client leaves out is lost from the
// stored task.
ApiResponse BoardApi::saveTask(const ApiRequest &request)
{
    const QString id = request.body.value(QLatin1String("id")).toString();
    // toObject() gives an empty object for a missing or non-object value too, so all these cases
    // get the same answer.
    QJsonObject task = request.body.value(QLatin1String("task")).toObject();
    if (task.isEmpty())
        return invalid(QStringLiteral("Missing field: task"));
    // The task is stored under the outer id but listed with its inner one; if they differed,
    // clients would later send an id the store does not know.
    if (task.value(QLatin1String("id")).toString() != id)
        return invalid(QStringLiteral("The task's id does not match"));
    if (auto missing = requireStrings(task, {QLatin1StringView("title")}))
        return *missing;
    const QString stage = task.value(QLatin1String("stage")).toString();
    if (!WorkflowTerms::Stages.contains(stage))
        return invalid(QStringLiteral("Unknown stage: %1").arg(stage));
    const QString priority = task.value(QLatin1String("priority")).toString();
    if (!WorkflowTerms::Priorities.contains(priority))
        return invalid(QStringLiteral("Unknown priority: %1").arg(priority));

    // The history is the server's: what the client sends in it is replaced by the stored lines.
    const std::optional<QJsonObject> stored = m_tasks.find(id);
    QJsonArray history = stored ? stored->value(QLatin1String("history")).toArray() : QJsonArray();
    const QString user = request.account().username;
    const QString title = task.value(QLatin1String("title")).toString();
    // Two wordings of one event: the first goes into the task's own history, the second follows
    // the title in the staff audit. A save that changes both stage and title is recorded as a move
    // only.
    QString what, audited;
    if (!stored) {
        what = QStringLiteral("created the task");
        audited = QStringLiteral("created");
    } else if (stored->value(QLatin1String("stage")).toString() != stage) {
        what = QStringLiteral("moved the task to %1").arg(stage);
        audited = QStringLiteral("moved to %1").arg(stage);
    } else {
        what = QStringLiteral("edited the task");
        audited = QStringLiteral("edited");
    }
    history.append(WorkflowTerms::historyLine(user, what));
    task.insert(QStringLiteral("history"), history);
    m_tasks.save(id, task);
    // The two-argument arg() fills both places in one pass, so a title containing "%2" stays as
    // typed.
    m_audit.staff(request.account().id, QStringLiteral("Board: task \"%1\" %2").arg(title, audited));
    return ApiResponse::json({{QStringLiteral("task"), task}});
}

ApiResponse BoardApi::deleteTask(const ApiRequest &request)
{
    const QString id = request.body.value(QLatin1String("id")).toString();
    // Loaded before removal because the audit line needs the title. A task that vanishes between
    // the two calls makes remove() fail and is also answered with 404.
    const std::optional<QJsonObject> stored = m_tasks.find(id);
    if (!stored || !m_tasks.remove(id))
        return ApiResponse::error(Status::NotFound, QStringLiteral("Task not found"));
    m_audit.staff(request.account().id,
                  QStringLiteral("Board: task \"%1\" deleted").arg(stored->value(QLatin1String("title")).toString()));
    return ApiResponse::json({{QStringLiteral("deleted"), id}});
}

} // namespace devserver
