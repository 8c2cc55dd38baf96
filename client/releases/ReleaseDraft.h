#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One release draft as the API sends it. Its content stays JSON: unknown members of it go
// back to the server unchanged.
struct ReleaseDraft
{
    QJsonValue id;
    QJsonValue revision;
    QJsonObject data;
    bool testPublished = false;
    QString nightlyState;   // empty: no nightly simulation started
    QString queueState;     // empty: never queued

    // The id as a key for lists; ids are compared as the JSON values they are.
    QString key() const;
    // A tested or queued draft is not edited again.
    bool isLocked() const { return testPublished || !nightlyState.isEmpty() || !queueState.isEmpty(); }

    static std::optional<ReleaseDraft> read(const QJsonValue &value);
};

// The editable content of a draft, named as the API names it.
namespace ReleaseField {

inline const QLatin1String Version("version");
inline const QLatin1String Title("title");
inline const QLatin1String ClientNotes("clientNotes");
inline const QLatin1String ServerNotes("serverNotes");
inline const QLatin1String NewsTitle("newsTitle");
inline const QLatin1String NewsBody("newsBody");
inline const QLatin1String Notification("notification");
inline const QLatin1String Mode("mode");
inline const QLatin1String ScheduledAt("scheduledAt");

// The editor's limit of a text member; 0 for none.
int limit(QLatin1String name);
// The content of a new draft.
QJsonObject newDraftData();
QString text(const QJsonObject &data, QLatin1String name);

} // namespace ReleaseField
