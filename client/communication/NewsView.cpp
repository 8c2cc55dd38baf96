/*
 * Builds the News page and keeps it in step with its NewsFeed. User input goes one way, from the
 * buttons, the search field and the kind filter into the feed. State comes back the other way: the
 * feed emits changed, and render() reads everything it shows from the feed again. The page keeps
 * no copy of the articles, so a new control should change the feed and leave the display to
 * render(). Cards are kept by article id through m_cardList.
 */
#include "NewsView.h"

#include "AlertLine.h"
#include "FormFields.h"
#include "NewsArticleCard.h"
#include "NewsEditor.h"
#include "NewsFeed.h"
#include "StyledButton.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The feed is created first because the editor and the card factory are both handed a reference to
// it. The three functions given to m_cardList supply an article's key, build a card for a new key,
// and refresh a card that already exists.
NewsView::NewsView(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_feed(new NewsFeed(context, this)), m_header(new QLabel), m_alertRow(new QWidget),
      m_error(new AlertLine), m_search(new QLineEdit), m_kind(new QComboBox),
      m_new(styledButton(tr("New article"), QStringLiteral("PrimaryButton"))), m_editor(new NewsEditor(*m_feed)),
      m_cards(new QWidget), m_empty(new QLabel),
      m_cardList(new QVBoxLayout(m_cards),
                 {[](const NewsArticle &article) { return article.id; },
                  [this](const NewsArticle &article) {
                      auto *card = new NewsArticleCard(*m_feed, article.id);
                      // A new card is filled here, so it has its content before it is handed to
                      // the list.
                      card->render(article);
                      return card;
                  },
                  [](NewsArticleCard *card, const NewsArticle &article) { card->render(article); }})
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_header->setObjectName(QStringLiteral("SmallStrong"));
    layout->addWidget(m_header);

    // The message and its button share one row widget, so render() shows or hides both with a
    // single call.
    auto *alertLayout = new QHBoxLayout(m_alertRow);
    alertLayout->setContentsMargins(0, 0, 0, 0);
    alertLayout->addWidget(m_error, 1);
    auto *acknowledge = styledButton(tr("OK / Refresh"), QStringLiteral("SecondaryButton"));
    alertLayout->addWidget(acknowledge);
    layout->addWidget(m_alertRow);

    auto *tools = new QHBoxLayout;
    m_search->setObjectName(QStringLiteral("SearchField"));
    m_search->setPlaceholderText(tr("Search"));
    m_search->setAccessibleName(tr("Search"));
    FormFields::prepare(m_kind, tr("Kind filter"));
    m_kind->addItems(NewsFeed::kindFilters());
    // Kept in a member, unlike the acknowledge button, because refreshButton() hands it out.
    m_refresh = styledButton(tr("Refresh"), QStringLiteral("SecondaryButton"));
    tools->addWidget(m_search, 1);
    tools->addWidget(m_kind);
    tools->addWidget(m_refresh);
    tools->addWidget(m_new);
    layout->addLayout(tools);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 8, 0);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(m_editor);
    m_cards->layout()->setContentsMargins(0, 0, 0, 0);
    m_cards->layout()->setSpacing(10);
    contentLayout->addWidget(m_cards);
    m_empty->setObjectName(QStringLiteral("MutedText"));
    contentLayout->addWidget(m_empty);
    // The stretch takes up the spare height, so a short list stays at the top.
    contentLayout->addStretch();
    layout->addWidget(FormFields::plainScroll(content), 1);

    connect(acknowledge, &QPushButton::clicked, m_feed, &NewsFeed::refresh);
    connect(m_refresh, &QPushButton::clicked, m_feed, &NewsFeed::refresh);
    connect(m_new, &QPushButton::clicked, m_feed, &NewsFeed::newArticle);
    // textEdited and, below, activated fire on user input only, so text or a selection set from
    // code does not reach the feed as a filter change.
    connect(m_search, &QLineEdit::textEdited, m_feed, &NewsFeed::setSearchText);
    connect(m_kind, &QComboBox::activated, m_feed, [this] { m_feed->setKindFilter(m_kind->currentText()); });
    connect(m_feed, &NewsFeed::changed, this, &NewsView::render);
    // The first call fills the page from the feed's initial state, without waiting for a changed
    // signal.
    render();
}

QAbstractButton *NewsView::refreshButton() const
{
    return m_refresh;
}

void NewsView::render()
{
    m_header->setText(m_feed->headerText());
    m_header->setAccessibleName(m_header->text());
    m_error->setMessage(m_feed->errorText());
    // The row disappears once the feed reports no error; clicking its button only asks for a
    // refresh.
    m_alertRow->setVisible(!m_feed->errorText().isEmpty());
    m_new->setVisible(m_feed->mayManage());
    m_new->setEnabled(!m_feed->isBusy());
    m_editor->setVisible(m_feed->isEditorShown());
    m_editor->render();
    // New cards are laid out in one pass while their list is hidden, not once per card; a list
    // holding the focus is left shown so the focus stays.
    const QList<NewsArticle> shown = m_feed->shownArticles();
    // True if at least one article has no card yet. Updates and removals alone do not hide the
    // list.
    const bool adds = std::any_of(shown.begin(), shown.end(),
                                  [this](const NewsArticle &article) { return !m_cardList.widget(article.id); });
    // The list must be visible already, otherwise the show() below would be called on a list this
    // method never hid. With ten articles of which three are new, the list is hidden once and
    // shown once.
    const bool hide = adds && !m_cards->isAncestorOf(QApplication::focusWidget()) && m_cards->isVisible();
    if (hide)
        m_cards->hide();
    m_cardList.sync(shown);
    if (hide)
        m_cards->show();
    m_empty->setText(m_feed->emptyText());
    m_empty->setAccessibleName(m_empty->text());
    m_empty->setVisible(!m_empty->text().isEmpty());
}
