/*
 * Turns a board task from JSON into fields and back, and offers the fixed choices for stage and
 * priority. The object as received is kept beside the fields and writing starts from it, so a task
 * that is read, edited and sent back keeps keys this code does not know.
 */
#include "BoardTask.h"

#include "JsonRead.h"

#include <QJsonArray>
#include <QUuid>

std::optional<BoardTask> BoardTask::read(const QJsonValue &value)
{
    // Only a value that is not an object is refused. A stage or priority outside the lists below
    // is taken as it came.
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    BoardTask task;
    task.id = f.text(QLatin1String("id"));
    task.title = f.text(QLatin1String("title"));
    task.description = f.text(QLatin1String("description"));
    task.assignee = f.text(QLatin1String("assignee"));
    task.due = f.text(QLatin1String("due"));
    task.priority = f.text(QLatin1String("priority"));
    task.stage = f.text(QLatin1String("stage"));
    task.history = JsonRead::texts(f.array(QLatin1String("history")));
    task.received = value.toObject();
    return task;
}

BoardTask BoardTask::fresh(const QString &stage)
{
    BoardTask task;
    // The id is made here, so a new task has its key before it is sent anywhere.
    task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.priority = QStringLiteral("Normal");
    task.stage = stage;
    return task;
}

QJsonObject BoardTask::toJson() const
{
    // The fields overwrite their own keys and leave the rest: {"title": "A", "x": 1} with the
    // title changed to "B" goes out with "B" and x still 1.
    QJsonObject object = received;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("description"), description);
    object.insert(QStringLiteral("assignee"), assignee);
    object.insert(QStringLiteral("due"), due);
    object.insert(QStringLiteral("priority"), priority);
    object.insert(QStringLiteral("stage"), stage);
    // History lines the client could not read as text go back as they came.
    if (!received.contains(QLatin1String("history")))
        object.insert(QStringLiteral("history"), QJsonArray::fromStringList(history));
    return object;
}

const QStringList &BoardTask::stages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList stages{QStringLiteral("Backlog"), QStringLiteral("To do"), QStringLiteral("In progress"),
                                    QStringLiteral("Review"), QStringLiteral("Done")};
    return stages;
}

const QStringList &BoardTask::priorities()
{
    // fresh() starts a task with "Normal", so that text must stay in this list.
    static const QStringList priorities{QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High"),
                                        QStringLiteral("Urgent")};
    return priorities;
}
