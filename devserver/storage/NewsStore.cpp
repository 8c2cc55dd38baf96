/*
 * Reads and writes news articles through the shared Database, one row per article, with the
 * picture in a column of its own. Every article read back goes through readArticle(), which relies
 * on the column order in Columns. Changes pass through save(), which sets the revision, writes the
 * row, applies the picture change and finally calls record() for the history line. publishDue()
 * finds scheduled articles whose time has come and sends them down that same path, so planned
 * publications get a revision and a history line too.
 */
#include "NewsStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

namespace {

// The order is fixed by the indexes in readArticle(), so a column added here must be added there
// too. The picture is reduced to whether one is stored, which keeps its data out of lists; image()
// fetches it separately.
const QString Columns = QStringLiteral(
    "id, title, body, kind, status, date, published_at, featured, image IS NOT NULL, revision, updated_at");

// An invalid time is stored as NULL, which the COALESCE in list() and the IS NOT NULL in
// publishDue() depend on.
QVariant optionalTime(const QDateTime &time)
{
    return time.isValid() ? QVariant(isoTimestamp(time)) : QVariant();
}

NewsArticle readArticle(const QSqlQuery &query)
{
    NewsArticle article;
    article.id = query.value(0).toString();
    article.title = query.value(1).toString();
    article.body = query.value(2).toString();
    article.kind = query.value(3).toString();
    article.status = query.value(4).toString();
    article.date = parseIsoTimestamp(query.value(5).toString());
    article.publishedAt = parseIsoTimestamp(query.value(6).toString());
    article.featured = query.value(7).toBool();
    article.hasImage = query.value(8).toBool();
    article.revision = query.value(9).toLongLong();
    article.updatedAt = parseIsoTimestamp(query.value(10).toString());
    return article;
}

} // namespace

NewsStore::NewsStore(Database &database)
    : m_database(database)
{
}

QList<NewsArticle> NewsStore::list(bool publishedOnly) const
{
    // With publishedOnly false, :all is true and the status test no longer matters. COALESCE picks
    // the first time that is set, so an unpublished article with a planned date sorts by that
    // date, and one without either sorts by its last change. The id settles ties.
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT %1 FROM news_articles WHERE (:all OR status = 'Published')"
                       " ORDER BY featured DESC, COALESCE(published_at, date, updated_at) DESC, id")
            .arg(Columns),
        {{QStringLiteral(":all"), !publishedOnly}});
    QList<NewsArticle> articles;
    while (query.next())
        articles.append(readArticle(query));
    return articles;
}

std::optional<NewsArticle> NewsStore::find(const QString &id) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT %1 FROM news_articles WHERE id = :id").arg(Columns),
                                      {{QStringLiteral(":id"), id}});
    if (!query.next())
        return std::nullopt;
    return readArticle(query);
}

QString NewsStore::image(const QString &id) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT image FROM news_articles WHERE id = :id"),
                                      {{QStringLiteral(":id"), id}});
    // A missing article and an article whose image is NULL both give an empty string.
    return query.next() ? query.value(0).toString() : QString();
}

QList<NewsHistoryEntry> NewsStore::history(const QString &id) const
{
    // Sorting by id instead of time gives entries with the same timestamp a fixed order.
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT id, time, actor, action, revision, status FROM news_history"
                       " WHERE article_id = :id ORDER BY id DESC"),
        {{QStringLiteral(":id"), id}});
    QList<NewsHistoryEntry> entries;
    while (query.next()) {
        entries.append({query.value(0).toLongLong(), parseIsoTimestamp(query.value(1).toString()),
                        query.value(2).toString(), query.value(3).toString(), query.value(4).toLongLong(),
                        query.value(5).toString()});
    }
    return entries;
}

NewsArticle NewsStore::save(NewsArticle article, const NewsImageChange &image, const QString &actor,
                            const QString &action, const QDateTime &now)
{
    const bool exists = find(article.id).has_value();
    // Counts on from the revision passed in, not from the stored row: an existing article handed
    // over at 4 is written as 5. A new id starts at 1 whatever the caller had set.
    article.revision = exists ? article.revision + 1 : 1;
    article.updatedAt = now;
    // Both statements below use exactly these names, so one map serves either. The picture is
    // absent because it has its own rule further down.
    const QVariantMap values{
        {QStringLiteral(":id"), article.id},
        {QStringLiteral(":title"), article.title},
        {QStringLiteral(":body"), article.body},
        {QStringLiteral(":kind"), article.kind},
        {QStringLiteral(":status"), article.status},
        {QStringLiteral(":date"), optionalTime(article.date)},
        {QStringLiteral(":published"), optionalTime(article.publishedAt)},
        {QStringLiteral(":featured"), article.featured},
        {QStringLiteral(":revision"), article.revision},
        {QStringLiteral(":updated"), isoTimestamp(now)},
    };
    if (exists) {
        m_database.exec(QStringLiteral(
            "UPDATE news_articles SET title = :title, body = :body, kind = :kind, status = :status, date = :date,"
            " published_at = :published, featured = :featured, revision = :revision, updated_at = :updated"
            " WHERE id = :id"), values);
    } else {
        m_database.exec(QStringLiteral(
            "INSERT INTO news_articles (id, title, body, kind, status, date, published_at, featured, revision,"
            " updated_at) VALUES (:id, :title, :body, :kind, :status, :date, :published, :featured, :revision,"
            " :updated)"), values);
    }
    // Runs after the row is written, since for a new article there is nothing to update before the
    // INSERT. Remove binds NULL, which turns the "image IS NOT NULL" column false on the next
    // read.
    if (image.kind != NewsImageChange::Kind::Keep) {
        const bool replace = image.kind == NewsImageChange::Kind::Replace;
        m_database.exec(QStringLiteral("UPDATE news_articles SET image = :image WHERE id = :id"),
                        {{QStringLiteral(":id"), article.id},
                         {QStringLiteral(":image"), replace ? QVariant(image.dataUrl) : QVariant()}});
        article.hasImage = replace;
    } else if (!exists) {
        // A new row has no picture yet, so a true flag from the caller is reset. For an existing
        // article with Keep the flag stays as it was passed in.
        article.hasImage = false;
    }
    // Comes last so that the history line carries the new revision and status.
    record(article, actor, action, now);
    return article;
}

int NewsStore::publishDue(const QDateTime &now)
{
    // The due check compares the stored date with the current time as isoTimestamp() writes them,
    // so both sides must keep the same format.
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT %1 FROM news_articles WHERE status = 'Scheduled' AND date IS NOT NULL AND date <= :now")
            .arg(Columns),
        {{QStringLiteral(":now"), isoTimestamp(now)}});
    // Collected in full first, because save() changes the status that this query selects on.
    QList<NewsArticle> due;
    while (query.next())
        due.append(readArticle(query));
    for (NewsArticle article : std::as_const(due)) {
        article.status = QStringLiteral("Published");
        // The planned time counts as the publication time: an article planned for 10:00 and picked
        // up at 10:03 shows 10:00, while updatedAt says 10:03.
        article.publishedAt = article.date;
        // The empty image change means Keep. Once saved as Published, the article no longer
        // matches the query, so the next run leaves it alone.
        save(article, {}, QStringLiteral("scheduler"), QStringLiteral("published at the planned time"), now);
    }
    return int(due.size());
}

void NewsStore::record(const NewsArticle &article, const QString &actor, const QString &action, const QDateTime &now)
{
    m_database.exec(QStringLiteral(
        "INSERT INTO news_history (article_id, time, actor, action, revision, status)"
        " VALUES (:id, :time, :actor, :action, :revision, :status)"),
        {{QStringLiteral(":id"), article.id},
         {QStringLiteral(":time"), isoTimestamp(now)},
         {QStringLiteral(":actor"), actor},
         {QStringLiteral(":action"), action},
         {QStringLiteral(":revision"), article.revision},
         {QStringLiteral(":status"), article.status}});
}

} // namespace devserver
