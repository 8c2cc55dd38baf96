/*
 * Converts a draft from the API's JSON into a ReleaseDraft and gives access to the fields of its
 * content, with their length limits and starting values.
 */
#include "ReleaseDraft.h"

#include "JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>

// QJsonDocument holds only arrays and objects, hence the wrapping array: 7 becomes [7] and "7"
// becomes ["7"].
QString ReleaseDraft::key() const
{
    // The JSON form keeps a number 7 and a text "7" apart.
    return QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
}

std::optional<ReleaseDraft> ReleaseDraft::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    // The id is the one required member, as selection and list updates compare it.
    if (!fields.value(QLatin1String("id")).isString() && !fields.value(QLatin1String("id")).isDouble())
        return std::nullopt;
    ReleaseDraft draft;
    draft.id = fields.value(QLatin1String("id"));
    draft.revision = fields.value(QLatin1String("revision"));
    draft.data = fields.value(QLatin1String("data")).toObject();
    draft.testPublished = fields.flag(QLatin1String("testPublished"));
    draft.nightlyState = fields.text(QLatin1String("nightlyState"));
    draft.queueState = fields.text(QLatin1String("queueState"));
    return draft;
}

namespace ReleaseField {

// ReleaseDesk::setField() cuts text to this length, and 0 means no cut.
int limit(QLatin1String name)
{
    if (name == Version)
        return 26;
    if (name == Title || name == NewsTitle)
        return 160;
    if (name == Notification)
        return 300;
    if (name == ClientNotes || name == ServerNotes || name == NewsBody)
        return 20000;
    return 0;
}

QJsonObject newDraftData()
{
    return {{Version, QString()},    {Title, QString()},      {ClientNotes, QString()},
            {ServerNotes, QString()}, {NewsTitle, QString()},  {NewsBody, QString()},
            {Notification, QString()}, {Mode, QStringLiteral("nightly-restart")}, {ScheduledAt, QJsonValue::Null}};
}

// Anything but a string, including a missing member or the null of ScheduledAt, reads as empty
// text.
QString text(const QJsonObject &data, QLatin1String name)
{
    return data.value(name).toString();
}

} // namespace ReleaseField
