#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// One task of the project board. The object as received is kept whole, so fields this client
// does not know go back to the server unchanged when the task is saved or moved.
struct BoardTask
{
    Q_DECLARE_TR_FUNCTIONS(BoardTask)
public:
    QString id;
    QString title;
    QString description;
    QString assignee;
    QString due;          // ISO calendar date, or empty
    QString priority;
    QString stage;
    QStringList history;
    QJsonObject received;

    static std::optional<BoardTask> read(const QJsonValue &value);
    // A task not yet on the server: a fresh random id, "Normal", the given stage.
    static BoardTask fresh(const QString &stage);
    // What is sent: the received object with the known fields as they are now.
    QJsonObject toJson() const;
    bool isDone() const { return stage == QLatin1String("Done"); }

    // The five stages in column order, and the four priorities; these are the API's values.
    static const QStringList &stages();
    static const QStringList &priorities();
};
