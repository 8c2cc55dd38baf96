#pragma once

#include "Card.h"
#include "KeyedWidgetList.h"
#include "NewsArticle.h"

class NewsFeed;
class PictureLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One article of the News list as the feed describes it: its line, title, body (cut or
// whole), the picture when expanded, its buttons and, when shown, its history.
class NewsArticleCard : public Card
{
    Q_OBJECT
public:
    NewsArticleCard(NewsFeed &feed, const QString &id, QWidget *parent = nullptr);

    void render(const NewsArticle &article);

private:
    NewsFeed &m_feed;
    QString m_id;
    QLabel *m_line;
    QLabel *m_title;
    QLabel *m_body;
    PictureLabel *m_picture;
    QLabel *m_pictureMissing;
    QPushButton *m_expand;
    QPushButton *m_edit;
    QPushButton *m_archive;
    QPushButton *m_history;
    QVBoxLayout *m_historyLines;
    // Kept by entry across polls, so a selection in a line survives.
    KeyedWidgetList<NewsHistoryEntry, QLabel> m_historyList;
    QLabel *m_noHistory;
};
