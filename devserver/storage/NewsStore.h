#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace devserver {

class Database;

struct NewsArticle
{
    QString id;
    QString title;
    QString body;
    QString kind;
    QString status;
    QDateTime date;          // planned publication of a scheduled article; invalid: none
    QDateTime publishedAt;   // invalid: not published
    bool featured = false;
    bool hasImage = false;
    qint64 revision = 0;
    QDateTime updatedAt;
};

struct NewsHistoryEntry
{
    qint64 id = 0;
    QDateTime time;
    QString actor;
    QString action;
    qint64 revision = 0;
    QString status;
};

// What a save does to an article's picture.
struct NewsImageChange
{
    enum class Kind { Keep, Replace, Remove };
    Kind kind = Kind::Keep;
    QString dataUrl;   // with Replace
};

// The news articles, their pictures and their change history.
class NewsStore
{
public:
    explicit NewsStore(Database &database);

    // Featured first, then the newest; only published ones for readers.
    QList<NewsArticle> list(bool publishedOnly) const;
    std::optional<NewsArticle> find(const QString &id) const;
    // The stored picture as a data URL; empty when there is none.
    QString image(const QString &id) const;
    QList<NewsHistoryEntry> history(const QString &id) const;

    // Writes the article with the next revision and records who did what. An article
    // whose id is not stored yet is created.
    NewsArticle save(NewsArticle article, const NewsImageChange &image, const QString &actor, const QString &action,
                     const QDateTime &now);
    // Scheduled articles whose time has come become published; returns how many.
    int publishDue(const QDateTime &now);

private:
    void record(const NewsArticle &article, const QString &actor, const QString &action, const QDateTime &now);

    Database &m_database;
};

} // namespace devserver
