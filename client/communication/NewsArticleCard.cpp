/*
 * Shows one article and forwards its button presses to the feed under the article's id. The card
 * holds no view state of its own: which article is expanded, whose history is open and what may be
 * edited are asked from the feed in render(), which therefore must run again after the feed
 * changes. The feed keeps one expanded id and one history id, so opening another card closes the
 * earlier one once both are rendered.
 */
#include "NewsArticleCard.h"

#include "FormFields.h"
#include "NewsFeed.h"
#include "PictureLabel.h"
#include "StyledButton.h"
#include "TextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *selectableLabel(const QString &style)
{
    QLabel *label = textLabel(QString(), style);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Equal text is left alone so that repeated rendering does not disturb a mouse selection. The
// accessible name is set regardless.
void setShownText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
    label->setAccessibleName(text);
}

} // namespace

// m_historyLines must be initialised before m_historyList, which receives that layout. The three
// functions give an entry's key, create its label and refresh an existing label.
NewsArticleCard::NewsArticleCard(NewsFeed &feed, const QString &id, QWidget *parent)
    : Card(QString(), parent), m_feed(feed), m_id(id), m_line(selectableLabel(QStringLiteral("SmallMuted"))),
      m_title(selectableLabel(QStringLiteral("CardHeading"))), m_body(selectableLabel(QString())), m_picture(new PictureLabel),
      m_pictureMissing(selectableLabel(QStringLiteral("SmallMuted"))), m_expand(styledButton(tr("Read more"), QStringLiteral("SecondaryButton"))),
      m_edit(styledButton(tr("Edit"), QStringLiteral("SecondaryButton"))),
      m_archive(styledButton(tr("Archive"), QStringLiteral("DangerButton"))),
      m_history(styledButton(tr("History"), QStringLiteral("ToggleButton"))), m_historyLines(new QVBoxLayout),
      m_historyList(m_historyLines, {[](const NewsHistoryEntry &entry) { return entry.id; },
                                     [this](const NewsHistoryEntry &entry) {
                                         QLabel *label = selectableLabel(QStringLiteral("SmallMuted"));
                                         setShownText(label, m_feed.historyLine(entry));
                                         return label;
                                     },
                                     [this](QLabel *label, const NewsHistoryEntry &entry) {
                                         setShownText(label, m_feed.historyLine(entry));
                                     }}),
      m_noHistory(selectableLabel(QStringLiteral("SmallMuted")))
{
    m_pictureMissing->setText(tr("Image unavailable"));
    body()->addWidget(m_line);
    body()->addWidget(m_title);
    body()->addWidget(m_body);
    body()->addWidget(m_picture);
    body()->addWidget(m_pictureMissing);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_expand, m_edit, m_archive, m_history})
        buttons->addWidget(button);
    buttons->addStretch();
    body()->addLayout(buttons);
    m_historyLines->setSpacing(2);
    body()->addLayout(m_historyLines);
    setShownText(m_noHistory, tr("No history"));
    m_noHistory->hide();
    body()->addWidget(m_noHistory);
    // A click flips the checked state at once; render() then sets it to what the feed reports.
    m_history->setCheckable(true);

    // With the feed as context, the connections end when the feed is destroyed. The captured card
    // outlives its own buttons' signals, since they are its children.
    connect(m_expand, &QPushButton::clicked, &feed, [this] { m_feed.toggleExpanded(m_id); });
    connect(m_edit, &QPushButton::clicked, &feed, [this] { m_feed.edit(m_id); });
    connect(m_archive, &QPushButton::clicked, &feed, [this] { m_feed.archive(m_id); });
    connect(m_history, &QPushButton::clicked, &feed, [this] { m_feed.toggleHistory(m_id); });
}

void NewsArticleCard::render(const NewsArticle &article)
{
    const bool expanded = m_feed.expandedId() == article.id;
    const bool manage = m_feed.mayManage();
    setShownText(m_line, m_feed.cardLine(article));
    setShownText(m_title, article.title);
    setShownText(m_body, m_feed.shownBody(article));

    // The picture is requested for an expanded article that has one, so collapsed cards ask for
    // nothing.
    const auto picture = expanded && article.hasImage ? m_feed.pictures().picture(article.id) : std::nullopt;
    const bool ready = picture && picture->state == NewsPictureLoads::Picture::State::Ready;
    if (ready)
        m_picture->showPicture(picture->key, picture->dataUrl, article.title);
    else
        m_picture->clearPicture();
    // A picture that is neither ready nor failed shows neither the image nor the "unavailable"
    // line.
    m_picture->setVisible(ready);
    m_pictureMissing->setVisible(picture && picture->state == NewsPictureLoads::Picture::State::Failed);

    const QString expandText = expanded ? tr("Close") : tr("Read more");
    m_expand->setText(expandText);
    m_expand->setAccessibleName(expandText);
    m_edit->setVisible(manage);
    // ClickFocus lets the card hold focus without becoming a Tab stop; the card is handed to both
    // calls that may disable a button.
    setFocusPolicy(Qt::ClickFocus);
    FormFields::setEnabledKeepingFocus(m_edit, !m_feed.isBusy(), this);
    m_archive->setVisible(manage);
    FormFields::setEnabledKeepingFocus(m_archive, m_feed.canArchive(article), this);
    m_history->setVisible(manage);
    // Losing the right to manage also closes an open history.
    const bool historyShown = manage && m_feed.historyId() == article.id;
    m_history->setChecked(historyShown);

    // Syncing with an empty list clears the lines of a card whose history is closed.
    m_historyList.sync(historyShown ? m_feed.history() : QList<NewsHistoryEntry>());
    m_noHistory->setVisible(historyShown && m_feed.history().isEmpty());
}
