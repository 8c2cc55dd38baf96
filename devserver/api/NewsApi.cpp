/*
 * Lists news articles, serves their pictures and history, and takes edits from staff. Each POST
 * goes through change(), which picks save() or archive() by the body's "action". Listing, pictures
 * and changes first call publishDue(), so scheduled articles come out when a request arrives;
 * nothing here runs on a timer. Edits are guarded by a revision: the client sends the one it
 * loaded, and a mismatch is answered with 409 instead of overwriting the other change.
 */
#include "NewsApi.h"

#include "NewsPicture.h"
#include "common/Timestamp.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "storage/NewsStore.h"

#include <QJsonArray>
#include <QUuid>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

constexpr qsizetype MaxTitle = 160;
constexpr qsizetype MaxBody = 20000;
const QStringList Kinds{QStringLiteral("News"), QStringLiteral("Changelog"), QStringLiteral("Announcement")};
// The code below compares and assigns these words literally, so changing a spelling here means
// changing it there too.
const QStringList Statuses{QStringLiteral("Draft"), QStringLiteral("Published"), QStringLiteral("Scheduled"),
                           QStringLiteral("Archived")};

// An invalid QDateTime stands for "no time" in an article and becomes null.
QJsonValue optionalTime(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(isoTimestamp(time)) : QJsonValue(QJsonValue::Null);
}

// The picture itself is not included, only hasImage; clients fetch it from the article's image
// route.
QJsonObject articleJson(const NewsArticle &article)
{
    QJsonObject json{
        {QStringLiteral("id"), article.id},
        {QStringLiteral("title"), article.title},
        {QStringLiteral("body"), article.body},
        {QStringLiteral("kind"), article.kind},
        {QStringLiteral("status"), article.status},
        {QStringLiteral("date"), optionalTime(article.date)},
        {QStringLiteral("featured"), article.featured},
        {QStringLiteral("hasImage"), article.hasImage},
        {QStringLiteral("updatedAt"), isoTimestamp(article.updatedAt)},
        {QStringLiteral("revision"), article.revision},
    };
    // Unlike date, which is null when unset, this key is left out altogether.
    if (article.publishedAt.isValid())
        json.insert(QStringLiteral("publishedAt"), isoTimestamp(article.publishedAt));
    return json;
}

ApiResponse notFound()
{
    return ApiResponse::error(Status::NotFound, QStringLiteral("Article not found"));
}

ApiResponse staleRevision()
{
    return ApiResponse::error(Status::Conflict,
                              QStringLiteral("The article was changed meanwhile. Reload it and apply your changes again."));
}

} // namespace

NewsApi::NewsApi(NewsStore &store, Now now)
    : m_store(store)
    , m_now(std::move(now))
{
}

void NewsApi::addRoutes(Router &router)
{
    // Players read the news too; writing is for staff.
    router.add(Method::Get, QStringLiteral("/news"), Access::signedIn(),
               [this](const ApiRequest &r) { return list(r); });
    router.add(Method::Get, QStringLiteral("/news/<id>/image"), Access::signedIn(),
               [this](const ApiRequest &r) { return image(r); });
    router.add(Method::Get, QStringLiteral("/news/<id>/history"), Access::staff(),
               [this](const ApiRequest &r) { return history(r); });
    router.add(Method::Post, QStringLiteral("/news"), Access::staff(),
               [this](const ApiRequest &r) { return change(r); });
}

// Returns the clock reading it used, so that change() can stamp its save with the very moment up
// to which due articles were released.
QDateTime NewsApi::publishDue()
{
    const QDateTime now = m_now();
    m_store.publishDue(now);
    return now;
}

ApiResponse NewsApi::list(const ApiRequest &request)
{
    publishDue();
    // Being staff is what counts as managing: the same flag chooses the store's listing and is
    // reported to the client.
    const bool manage = request.account().staff;
    QJsonArray articles;
    for (const NewsArticle &article : m_store.list(!manage))
        articles.append(articleJson(article));
    return ApiResponse::json({{QStringLiteral("articles"), articles}, {QStringLiteral("manage"), manage}});
}

ApiResponse NewsApi::image(const ApiRequest &request)
{
    // Has to come before the status check below, or a player could be refused the picture of an
    // article whose time has just come.
    publishDue();
    const std::optional<NewsArticle> article = m_store.find(request.pathParams.value(QStringLiteral("id")));
    // For players an unpublished article gives the same 404 as a missing one, so the answer does
    // not reveal that it exists.
    if (!article || (!request.account().staff && article->status != QLatin1String("Published")))
        return notFound();
    if (!article->hasImage)
        return ApiResponse::error(Status::NotFound, QStringLiteral("The article has no picture"));
    return ApiResponse::json({{QStringLiteral("image"), m_store.image(article->id)}});
}

ApiResponse NewsApi::history(const ApiRequest &request)
{
    const QString id = request.pathParams.value(QStringLiteral("id"));
    // Tells an unknown id, which is a 404, from an article whose history is merely empty.
    if (!m_store.find(id))
        return notFound();
    QJsonArray entries;
    for (const NewsHistoryEntry &entry : m_store.history(id)) {
        entries.append(QJsonObject{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("time"), isoTimestamp(entry.time)},
            {QStringLiteral("actor"), entry.actor},
            {QStringLiteral("action"), entry.action},
            {QStringLiteral("metadata"),
             QJsonObject{{QStringLiteral("revision"), entry.revision}, {QStringLiteral("status"), entry.status}}},
        });
    }
    return ApiResponse::json({{QStringLiteral("history"), entries}});
}

ApiResponse NewsApi::change(const ApiRequest &request)
{
    // Due articles are released before the action loads its own, so save() and archive() work on
    // the status and revision that hold after that release.
    const QDateTime now = publishDue();
    const QString action = request.body.value(QLatin1StringView("action")).toString();
    if (action == QLatin1String("save"))
        return save(request, now);
    if (action == QLatin1String("archive"))
        return archive(request, now);
    return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown action: %1").arg(action));
}

// Creates an article when the body has no id and edits the stored one otherwise. It works on a
// local copy and writes once at the end, so a refusal on the way stores none of the sent fields.
ApiResponse NewsApi::save(const ApiRequest &request, const QDateTime &now)
{
    const QJsonObject &body = request.body;
    // All four checks run while the list is built; the first refusal in this order is the one
    // returned.
    for (const auto &refusal : {requireText(body, QLatin1StringView("title"), MaxTitle),
                                requireText(body, QLatin1StringView("body"), MaxBody),
                                requireChoice(body, QLatin1StringView("kind"), Kinds),
                                requireChoice(body, QLatin1StringView("status"), Statuses)}) {
        if (refusal)
            return *refusal;
    }

    const QString id = body.value(QLatin1StringView("id")).toString();
    NewsArticle article;
    // A missing id, or one that is not a string, reads as empty and so means a new article.
    if (!id.isEmpty()) {
        const std::optional<NewsArticle> stored = m_store.find(id);
        if (!stored)
            return notFound();
        // Without this check, two people editing the same article would silently overwrite each
        // other.
        if (!revisionMatches(body.value(QLatin1StringView("revision")), stored->revision))
            return staleRevision();
        // Starting from the stored article keeps what the body does not set directly, such as
        // publishedAt and hasImage.
        article = *stored;
    } else {
        article.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    article.title = body.value(QLatin1StringView("title")).toString();
    article.body = body.value(QLatin1StringView("body")).toString();
    article.kind = body.value(QLatin1StringView("kind")).toString();
    // A missing or non-boolean value counts as false, so an edit that leaves the field out clears
    // the flag.
    article.featured = body.value(QLatin1StringView("featured")).toBool();
    // Has to be read before the next line overwrites the status. It stays empty for a new article,
    // which keeps the status out of the history text below.
    const QString previousStatus = id.isEmpty() ? QString() : article.status;
    article.status = body.value(QLatin1StringView("status")).toString();
    // Only a scheduled article keeps a date; with any other status the stored one is dropped.
    article.date = {};
    if (article.status == QLatin1String("Scheduled")) {
        article.date = parseIsoTimestamp(body.value(QLatin1StringView("date")).toString());
        if (!article.date.isValid())
            return ApiResponse::error(Status::BadRequest, QStringLiteral("A scheduled article needs a valid date"));
        article.publishedAt = {};
    } else if (article.status == QLatin1String("Published")) {
        // An article that already has a publication time keeps it: published at 10:00 and edited
        // at 12:00, it still says 10:00. Going back to Draft or Scheduled clears the time, while
        // Archived leaves it alone, so an archived article published again shows its old time.
        if (!article.publishedAt.isValid())
            article.publishedAt = now;
    } else if (article.status == QLatin1String("Draft")) {
        article.publishedAt = {};
    }

    // There are three cases: null removes the picture, a string replaces it, and a missing key
    // leaves the change at its default. Any other type is refused.
    NewsImageChange picture;
    const QJsonValue image = body.value(QLatin1StringView("image"));
    if (image.isNull()) {
        picture.kind = NewsImageChange::Kind::Remove;
    } else if (image.isString()) {
        if (auto refusal = NewsPicture::refusal(image.toString()))
            return ApiResponse::error(Status::BadRequest, *refusal);
        picture = {NewsImageChange::Kind::Replace, image.toString()};
    } else if (!image.isUndefined()) {
        return ApiResponse::error(Status::BadRequest, QStringLiteral("image must be a data URL or null"));
    }

    // Builds the line for the history, for example "edited, status Published, picture replaced".
    QStringList what{id.isEmpty() ? QStringLiteral("created") : QStringLiteral("edited")};
    if (!previousStatus.isEmpty() && previousStatus != article.status)
        what.append(QStringLiteral("status %1").arg(article.status));
    // A removal is noted only if there was a picture to remove; hasImage still describes the
    // article before this save.
    if (picture.kind == NewsImageChange::Kind::Replace)
        what.append(QStringLiteral("picture replaced"));
    else if (picture.kind == NewsImageChange::Kind::Remove && article.hasImage)
        what.append(QStringLiteral("picture removed"));
    // The answer is built from what the store returns, because the local copy still carries the
    // revision loaded before the save.
    const NewsArticle saved = m_store.save(article, picture, request.account().username, what.join(QStringLiteral(", ")), now);
    return ApiResponse::json({{QStringLiteral("article"), articleJson(saved)}});
}

// Changes only the status and the date, so the text and the publication time survive archiving.
ApiResponse NewsApi::archive(const ApiRequest &request, const QDateTime &now)
{
    std::optional<NewsArticle> article = m_store.find(request.body.value(QLatin1StringView("id")).toString());
    if (!article)
        return notFound();
    if (!revisionMatches(request.body.value(QLatin1StringView("revision")), article->revision))
        return staleRevision();
    // Refused so that archiving twice does not save the article again under another "archived"
    // entry.
    if (article->status == QLatin1String("Archived"))
        return ApiResponse::error(Status::Conflict, QStringLiteral("The article is archived already"));
    article->status = QStringLiteral("Archived");
    article->date = {};
    // The empty braces pass a default picture change, the same one save() uses when the body has
    // no image key.
    const NewsArticle saved = m_store.save(*article, {}, request.account().username, QStringLiteral("archived"), now);
    return ApiResponse::json({{QStringLiteral("article"), articleJson(saved)}});
}

} // namespace devserver
