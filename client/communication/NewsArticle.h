#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One article of the news list. The members as received are kept too: an edited article
// goes back with every one of them.
struct NewsArticle
{
    QString id;
    QString title;
    QString body;
    QString kind;
    QString status;
    std::optional<QDateTime> date;         // planned publication of a scheduled article
    std::optional<QDateTime> publishedAt;
    bool featured = false;
    bool hasImage = false;
    QString updatedAt;                     // as sent; a change means a new picture
    QJsonObject members;

    static std::optional<NewsArticle> read(const QJsonValue &value);
};

// One line of an article's change history.
struct NewsHistoryEntry
{
    QString id;
    std::optional<QDateTime> time;
    QString actor;
    QString action;
    QString revision;
    QString status;

    static std::optional<NewsHistoryEntry> read(const QJsonValue &value);
};

// The article in the editor: a copy of a stored one, or a new one.
struct NewsDraft
{
    enum class Image { Untouched, Replaced, Removed };

    QJsonObject members;     // of the stored article; empty for a new one
    QString id;
    QString title;
    QString body;
    QString kind = QStringLiteral("News");
    QString status = QStringLiteral("Draft");
    QString dateText;        // local time to the minute, as the date-and-time field holds it
    bool featured = false;
    bool hasImage = false;
    QString updatedAt;
    Image image = Image::Untouched;
    QString imageDataUrl;    // with Image::Replaced

    bool isNew() const { return id.isEmpty(); }
};
