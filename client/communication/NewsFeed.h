#pragma once

#include "ApiClient.h"
#include "NewsArticle.h"
#include "NewsPictureLoads.h"
#include "ViewContext.h"

#include <QObject>

#include <functional>

class PeriodicRefresh;

// The News page: the article list loop with its load numbering, filter and search, the
// expanded article, the history, and for managers the editor with its picture, save and
// archive. The error text is shared by every call and stays until the user acts.
class NewsFeed : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 5000;
    static constexpr int CutLength = 160;
    static constexpr int MaxTitleLength = 160;
    static constexpr int MaxBodyLength = 20000;
    static constexpr qint64 MaxPictureBytes = 409600;

    enum class Missing { None, Title, Body, Date };

    NewsFeed(const ViewContext &context, QObject *parent = nullptr);

    static QStringList kinds();       // "News", "Changelog", "Announcement"
    static QStringList statuses();    // "Draft", "Published", "Scheduled", "Archived"
    static QStringList kindFilters(); // "All" and the kinds

    const QList<NewsArticle> &articles() const { return m_articles; }
    QList<NewsArticle> shownArticles() const;
    bool mayManage() const { return m_mayManage; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    bool isReadingPicture() const { return m_readingPicture; }
    bool isBusy() const { return m_saving || m_readingPicture; }
    QString errorText() const { return m_errorText; }
    QString kindFilter() const { return m_kindFilter; }
    QString searchText() const { return m_searchText; }
    QString expandedId() const { return m_expandedId; }
    QString historyId() const { return m_historyId; }
    const QList<NewsHistoryEntry> &history() const { return m_history; }
    // Shown only while the user may manage.
    bool isEditorShown() const { return m_mayManage && m_draft.has_value(); }
    const std::optional<NewsDraft> &draft() const { return m_draft; }
    Missing missingField() const { return m_missing; }

    QString headerText() const;
    QString emptyText() const;
    QString cardLine(const NewsArticle &article) const;
    QString shownBody(const NewsArticle &article) const;
    QString historyLine(const NewsHistoryEntry &entry) const;
    QString timeText(const QDateTime &moment) const;
    // Where planned times are edited.
    QTimeZone timeZone() const { return m_context.timeZone; }
    bool canArchive(const NewsArticle &article) const;
    // The editor shows the stored picture: unchanged, and the article has one.
    bool editorShowsStoredPicture() const;
    const NewsPictureLoads &pictures() const { return *m_pictures; }

    void refresh();
    void setKindFilter(const QString &kind);
    void setSearchText(const QString &text);
    void toggleExpanded(const QString &id);
    void newArticle();
    void edit(const QString &id);
    void cancelEdit();
    void changeDraft(const std::function<void(NewsDraft &)> &change);
    void pickPicture();
    void usePictureFile(const QString &path);
    void removePicture();
    void save();
    void archive(const QString &id);
    void toggleHistory(const QString &id);

Q_SIGNALS:
    void changed();

private:
    void load();
    void applyLoad(const ApiResult &result);
    void loadThen(std::function<void()> next);
    // A save or archive: saving until the list is reloaded after it, then afterReload.
    void sendChange(const QJsonObject &body, std::function<void()> afterReload);
    void followPictures();
    void fail(const Failure &failure);
    std::optional<NewsArticle> find(const QString &id) const;
    QJsonObject saveBody(const QString &date) const;

    ViewContext m_context;
    PeriodicRefresh *m_refresh;
    NewsPictureLoads *m_pictures;
    quint64 m_loadNumber = 0;
    std::function<void()> m_afterLoad;

    QList<NewsArticle> m_articles;
    bool m_mayManage = false;
    bool m_loaded = false;
    std::optional<NewsDraft> m_draft;
    QString m_kindFilter = QStringLiteral("All");
    QString m_searchText;
    QString m_expandedId;
    QString m_historyId;
    QList<NewsHistoryEntry> m_history;
    QString m_errorText;
    bool m_saving = false;
    bool m_readingPicture = false;
    Missing m_missing = Missing::None;
};
