/*
 * Declares the page widget, which owns its feed as a child object and offers its search field and
 * refresh button through ShortcutTargets.
 */
#pragma once

#include "KeyedWidgetList.h"
#include "NewsArticle.h"
#include "ShortcutTargets.h"

#include <QWidget>

class AlertLine;
class NewsArticleCard;
class NewsEditor;
class NewsFeed;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ViewContext;

// The News page: articles with filter and search, and for managers the editor.
class NewsView : public QWidget, public ShortcutTargets
{
    Q_OBJECT
public:
    explicit NewsView(const ViewContext &context, QWidget *parent = nullptr);

    // The feed is a child of the view, so the reference must not outlive the view.
    NewsFeed &feed() const { return *m_feed; }
    QLineEdit *searchField() const override { return m_search; }
    QAbstractButton *refreshButton() const override;

private:
    void render();

    // Declared before m_editor, whose initialiser dereferences it.
    NewsFeed *m_feed;
    QLabel *m_header;
    QWidget *m_alertRow;
    AlertLine *m_error;
    QLineEdit *m_search;
    QComboBox *m_kind;
    QPushButton *m_new;
    QPushButton *m_refresh;
    NewsEditor *m_editor;
    // Declared before m_cardList, whose layout is installed on this widget.
    QWidget *m_cards;
    QLabel *m_empty;
    KeyedWidgetList<NewsArticle, NewsArticleCard> m_cardList;
};
