#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

namespace devserver {

class Database;

struct ReleaseDraft
{
    qint64 id = 0;
    qint64 revision = 0;
    QJsonObject data;          // the editable content, as the client sent it
    bool testPublished = false;
    QString nightlyState;      // empty: no nightly simulation started
    QStringList nightlyTrace;
    QString queueState;        // empty: never queued

    // A draft on which a test ran or whose announcement was queued is not edited again.
    bool locked() const { return testPublished || !nightlyState.isEmpty() || !queueState.isEmpty(); }
};

// The release drafts with their test and queue states.
class ReleaseStore
{
public:
    explicit ReleaseStore(Database &database);

    // The most recently saved first.
    QList<ReleaseDraft> list() const;
    std::optional<ReleaseDraft> find(qint64 id) const;
    // Writes the draft with the next revision; a draft with id 0 is created and gets its id.
    ReleaseDraft save(ReleaseDraft draft, const QDateTime &now);
    // Writes a state change with the next revision, keeping the draft's place in the list.
    ReleaseDraft update(ReleaseDraft draft);

private:
    Database &m_database;
};

} // namespace devserver
