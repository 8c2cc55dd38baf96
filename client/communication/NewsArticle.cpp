/*
 * Turns received JSON values into article and history records. Both readers reject a value that is
 * not an object and otherwise fill the record member by member, without checking that an id or
 * title is present.
 */
#include "NewsArticle.h"

#include "JsonRead.h"

namespace {

// Revisions and ids arrive as numbers or texts; both are shown as text.
QString textOrNumber(const QJsonValue &value)
{
    // The number 7 becomes "7". When neither reader yields a value, the result is an empty string.
    if (const auto number = JsonRead::integer(value))
        return QString::number(*number);
    return JsonRead::text(value).value_or(QString());
}

} // namespace

std::optional<NewsArticle> NewsArticle::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    NewsArticle article;
    article.id = textOrNumber(fields.value(QLatin1String("id")));
    article.title = fields.text(QLatin1String("title"));
    article.body = fields.text(QLatin1String("body"));
    article.kind = fields.text(QLatin1String("kind"));
    article.status = fields.text(QLatin1String("status"));
    article.date = fields.timestamp(QLatin1String("date"));
    article.publishedAt = fields.timestamp(QLatin1String("publishedAt"));
    article.featured = fields.flag(QLatin1String("featured"));
    article.hasImage = fields.flag(QLatin1String("hasImage"));
    article.updatedAt = fields.text(QLatin1String("updatedAt"));
    // Keeps the whole object, including members that have no field here.
    article.members = value.toObject();
    return article;
}

std::optional<NewsHistoryEntry> NewsHistoryEntry::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    const JsonRead::Fields metadata = fields.object(QLatin1String("metadata"));
    // The values are matched to the struct's fields by position, so their order must follow the
    // declaration. Revision and status come from the nested metadata object, the rest from the
    // entry itself.
    return NewsHistoryEntry{textOrNumber(fields.value(QLatin1String("id"))), fields.timestamp(QLatin1String("time")),
                            fields.text(QLatin1String("actor")), fields.text(QLatin1String("action")),
                            textOrNumber(metadata.value(QLatin1String("revision"))),
                            metadata.text(QLatin1String("status"))};
}
