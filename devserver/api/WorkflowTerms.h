#pragma once

#include <QDateTime>
#include <QStringList>

namespace devserver::WorkflowTerms {

// The board's stages in column order and its priorities, as the client spells them.
inline const QStringList Stages{"Backlog", "To do", "In progress", "Review", "Done"};
inline const QStringList Priorities{"Low", "Normal", "High", "Urgent"};
inline const QStringList ApplicationStatuses{"Submitted", "Under review", "Interview", "Decision pending",
                                             "Accepted", "Rejected"};
inline const QStringList QuestionKinds{"text", "long", "number", "choice", "boolean"};

// A history line: "2026-05-01 09:30 · admin moved the task to Review", in UTC.
inline QString historyLine(const QString &username, const QString &what)
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" · ")
         + username + QLatin1Char(' ') + what;
}

} // namespace devserver::WorkflowTerms
