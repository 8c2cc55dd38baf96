/*
 * Stores release drafts, with their free-form data and nightly trace as JSON text in single
 * columns. readDraft() and values() are the two directions of that mapping and have to change
 * together. Both save() and update() raise the revision and return the draft as written, so the
 * caller should carry on with the returned copy.
 */
#include "ReleaseStore.h"

#include "Database.h"
#include "common/Timestamp.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

namespace {

// Reads by position in the order of Columns. JSON that cannot be parsed gives an empty object or
// an empty trace instead of an error.
ReleaseDraft readDraft(const QSqlQuery &query)
{
    ReleaseDraft draft;
    draft.id = query.value(0).toLongLong();
    draft.revision = query.value(1).toLongLong();
    draft.data = QJsonDocument::fromJson(query.value(2).toByteArray()).object();
    draft.testPublished = query.value(3).toBool();
    draft.nightlyState = query.value(4).toString();
    for (const QJsonValue &step : QJsonDocument::fromJson(query.value(5).toByteArray()).array())
        draft.nightlyTrace.append(step.toString());
    draft.queueState = query.value(6).toString();
    return draft;
}

// Empty text is stored as NULL and comes back from readDraft() as an empty string.
QVariant optionalText(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The JSON is converted to QString because SQLite would store a bound QByteArray as a blob, not as
// text.
QVariantMap values(const ReleaseDraft &draft)
{
    return {
        {QStringLiteral(":id"), draft.id},
        {QStringLiteral(":revision"), draft.revision},
        {QStringLiteral(":data"), QString::fromUtf8(QJsonDocument(draft.data).toJson(QJsonDocument::Compact))},
        {QStringLiteral(":tested"), draft.testPublished},
        {QStringLiteral(":nightly"), optionalText(draft.nightlyState)},
        {QStringLiteral(":trace"),
         QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(draft.nightlyTrace)).toJson(QJsonDocument::Compact))},
        {QStringLiteral(":queue"), optionalText(draft.queueState)},
    };
}

const QString Columns = QStringLiteral(
    "id, revision, data, test_published, nightly_state, nightly_trace, queue_state");

} // namespace

ReleaseStore::ReleaseStore(Database &database)
    : m_database(database)
{
}

QList<ReleaseDraft> ReleaseStore::list() const
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT %1 FROM release_drafts ORDER BY updated_at DESC, id DESC").arg(Columns));
    QList<ReleaseDraft> drafts;
    while (query.next())
        drafts.append(readDraft(query));
    return drafts;
}

std::optional<ReleaseDraft> ReleaseStore::find(qint64 id) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT %1 FROM release_drafts WHERE id = :id").arg(Columns),
                                      {{QStringLiteral(":id"), id}});
    if (!query.next())
        return std::nullopt;
    return readDraft(query);
}

ReleaseDraft ReleaseStore::save(ReleaseDraft draft, const QDateTime &now)
{
    // Raised before values() copies the draft into the parameters, so the row and the returned
    // draft agree: revision 3 is stored and returned as 4.
    ++draft.revision;
    QVariantMap params = values(draft);
    params.insert(QStringLiteral(":updated"), isoTimestamp(now));
    // An id of 0 marks a draft not stored yet. The INSERT has no :id placeholder, so the key is
    // removed, and the id the database assigns goes into the returned draft.
    if (draft.id == 0) {
        params.remove(QStringLiteral(":id"));
        draft.id = m_database.exec(QStringLiteral(
            "INSERT INTO release_drafts (revision, data, test_published, nightly_state, nightly_trace, queue_state,"
            " updated_at) VALUES (:revision, :data, :tested, :nightly, :trace, :queue, :updated)"), params)
                       .lastInsertId().toLongLong();
    } else {
        m_database.exec(QStringLiteral(
            "UPDATE release_drafts SET revision = :revision, data = :data, test_published = :tested,"
            " nightly_state = :nightly, nightly_trace = :trace, queue_state = :queue, updated_at = :updated"
            " WHERE id = :id"), params);
    }
    return draft;
}

// Unlike save(), this leaves updated_at alone, so the draft keeps its place in list(). It never
// inserts, so the draft must already have a stored id.
ReleaseDraft ReleaseStore::update(ReleaseDraft draft)
{
    ++draft.revision;
    m_database.exec(QStringLiteral(
        "UPDATE release_drafts SET revision = :revision, data = :data, test_published = :tested,"
        " nightly_state = :nightly, nightly_trace = :trace, queue_state = :queue WHERE id = :id"), values(draft));
    return draft;
}

} // namespace devserver
