/*
 * Serves the recruitment workflow on one path: GET returns positions and applications together,
 * and POST carries an action that picks the change. The act method sends "position" to
 * savePosition and the four application actions to changeApplication, and refuses other actions.
 * Both handlers finish their checks before they write, then store the result, add a staff audit
 * entry and answer with the object as stored. Positions are kept as the JSON object the client
 * sent, applications as typed records.
 */
#include "RecruitmentApi.h"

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

// Used for the full list and for the answer to a single change, so a client gets an application in
// the same shape from both.
QJsonObject toJson(const ApplicationRecord &record)
{
    return {{"id", record.id},           {"title", record.title}, {"player", record.player},
            {"status", record.status},   {"rating", record.rating}, {"answers", record.answers},
            {"notes", record.notes},     {"audit", record.audit},   {"messages", record.messages}};
}

// Why a question cannot be saved, or nothing.
std::optional<QString> questionFault(const QJsonValue &value)
{
    // A value that is not an object becomes an empty object here, so the id check below refuses
    // it.
    const QJsonObject question = value.toObject();
    if (question.value(QLatin1String("id")).toString().isEmpty())
        return QStringLiteral("Every question needs an id");
    // Trimming makes a label of nothing but spaces count as missing.
    if (question.value(QLatin1String("label")).toString().trimmed().isEmpty())
        return QStringLiteral("Every question needs a label");
    const QString kind = question.value(QLatin1String("kind")).toString();
    if (!WorkflowTerms::QuestionKinds.contains(kind))
        return QStringLiteral("Unknown question kind: %1").arg(kind);
    // The options are read as one string, so an array here reads as empty and is refused. Other
    // kinds may leave the field out.
    if (kind == QLatin1String("choice") && question.value(QLatin1String("options")).toString().trimmed().isEmpty())
        return QStringLiteral("A choice question needs options");
    return std::nullopt;
}

} // namespace

RecruitmentApi::RecruitmentApi(Database &database, AuditStore &audit)
    : m_positions(database, QStringLiteral("recruitment_positions"))
    , m_applications(database)
    , m_audit(audit)
{
}

void RecruitmentApi::addRoutes(Router &router)
{
    // Both handlers capture this, so the object has to live as long as the router may call them.
    router.add(Method::Get, QStringLiteral("/workflow/recruitment"), Access::staff(),
               [this](const ApiRequest &) { return list(); });
    router.add(Method::Post, QStringLiteral("/workflow/recruitment"), Access::staff(),
               [this](const ApiRequest &r) { return act(r); });
}

ApiResponse RecruitmentApi::list() const
{
    QJsonArray positions;
    for (const QJsonObject &position : m_positions.all())
        positions.append(position);
    QJsonArray applications;
    for (const ApplicationRecord &record : m_applications.all())
        applications.append(toJson(record));
    return ApiResponse::json({{QStringLiteral("positions"), positions}, {QStringLiteral("applications"), applications}});
}

ApiResponse RecruitmentApi::act(const ApiRequest &request)
{
    if (auto missing = requireStrings(request.body, {QLatin1StringView("action")}))
        return *missing;
    const QString action = request.body.value(QLatin1String("action")).toString();
    if (action == QLatin1String("position"))
        return savePosition(request);
    // The last branch of changeApplication takes whatever is not a status, rating or note as a
    // message, so an action added here needs its own branch there.
    static const QStringList changes{"status", "rating", "note", "message"};
    if (changes.contains(action))
        return changeApplication(request, action);
    return invalid(QStringLiteral("Unknown action: %1").arg(action));
}

ApiResponse RecruitmentApi::savePosition(const ApiRequest &request)
{
    const QJsonObject position = request.body.value(QLatin1String("position")).toObject();
    if (auto missing = requireStrings(position, {QLatin1StringView("id"), QLatin1StringView("title")}))
        return *missing;
    // Only the type is checked: an empty array passes, and the position is then saved without
    // questions.
    if (!position.value(QLatin1String("questions")).isArray())
        return invalid(QStringLiteral("Missing field: questions"));
    for (const QJsonValue &question : position.value(QLatin1String("questions")).toArray()) {
        if (auto fault = questionFault(question))
            return invalid(*fault);
    }
    const QString id = position.value(QLatin1String("id")).toString();
    // This has to be asked before the save; afterwards the id would be found and a new position
    // would be logged as "changed".
    const bool created = !m_positions.find(id);
    // The object goes to the store as it was sent, including fields that the checks above do not
    // look at.
    m_positions.save(id, position);
    m_audit.staff(request.account().id, QStringLiteral("Recruitment: %1 the position \"%2\"")
                                            .arg(created ? QStringLiteral("created") : QStringLiteral("changed"),
                                                 position.value(QLatin1String("title")).toString()));
    return ApiResponse::json({{QStringLiteral("position"), position}});
}

ApiResponse RecruitmentApi::changeApplication(const ApiRequest &request, const QString &action)
{
    if (auto missing = requireStrings(request.body, {QLatin1StringView("id")}))
        return *missing;
    // The record is a working copy. A refusal further down simply drops it, and nothing is stored
    // until the update near the end.
    std::optional<ApplicationRecord> record = m_applications.find(request.body.value(QLatin1String("id")).toString());
    if (!record)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Application not found"));

    const QString user = request.account().username;
    // This phrase ends up in both the application's own history and the staff audit, so it must
    // read well after a user name and before "on the application of".
    QString what;
    if (action == QLatin1String("status")) {
        const QString status = request.body.value(QLatin1String("status")).toString();
        if (!WorkflowTerms::ApplicationStatuses.contains(status))
            return invalid(QStringLiteral("Unknown status: %1").arg(status));
        record->status = status;
        what = QStringLiteral("set the status to %1").arg(status);
    } else if (action == QLatin1String("rating")) {
        const QJsonValue rating = request.body.value(QLatin1String("rating"));
        // Anything but a number yields -1 and is refused. A rating of 4 passes; 3.5 fails because
        // int(3.5) is 3, and 6 fails the range check.
        const double value = rating.toDouble(-1);
        if (!rating.isDouble() || value != int(value) || value < 0 || value > 5)
            return invalid(QStringLiteral("The rating must be a whole number from 0 to 5"));
        record->rating = int(value);
        what = QStringLiteral("rated %1 of 5").arg(record->rating);
    } else {
        if (auto missing = requireStrings(request.body, {QLatin1StringView("text")}))
            return *missing;
        const QString text = request.body.value(QLatin1String("text")).toString().trimmed();
        if (action == QLatin1String("note")) {
            record->notes.append(text);
            what = QStringLiteral("added a note");
        } else {
            // A message carries its author in the record, while a note is stored as bare text and
            // is tied to a user only by the history line.
            record->messages.append(QJsonObject{{"author", user}, {"text", text}});
            what = QStringLiteral("wrote to the applicant");
        }
    }
    // The history line is added before the update, so the change and its trace are written in the
    // same call.
    record->audit.append(WorkflowTerms::historyLine(user, what));
    m_applications.update(*record);
    m_audit.staff(request.account().id,
                  QStringLiteral("Recruitment: %1 on the application of %2").arg(what, record->player));
    return ApiResponse::json({{QStringLiteral("application"), toJson(*record)}});
}

} // namespace devserver
