/*
 * Lays out the release page and redraws it from the ReleaseDesk it creates. Clicks on entries and
 * on the new-draft button go to the desk; its changed signal leads to render(), which rewrites the
 * alert lines, list text and button state and syncs the entry list with the shown drafts. The
 * editor and the areas below it get the same desk, so the parts meet through its state and are not
 * connected to each other here. A narrow page stacks its two columns.
 */
#include "ReleasesView.h"

#include "AlertLine.h"
#include "Card.h"
#include "FormFields.h"
#include "ReleaseAreas.h"
#include "ReleaseDesk.h"
#include "ReleaseEditor.h"
#include "StyledButton.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

// One entry of the draft list: the title in bold over its small line.
class ReleaseEntry : public QPushButton
{
public:
    ReleaseEntry() : m_title(new QLabel), m_line(new QLabel)
    {
        setObjectName(QStringLiteral("DraftEntry"));
        // A checkable button toggles itself on a click, so the mark has to be set again from the
        // desk afterwards, which present() does.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(9, 7, 9, 7);
        layout->setSpacing(2);
        m_title->setObjectName(QStringLiteral("StrongText"));
        m_line->setObjectName(QStringLiteral("SmallMuted"));
        for (QLabel *label : {m_title, m_line}) {
            // Titles show as typed, with no markup interpreted, and mouse events pass through the
            // labels to the button beneath.
            label->setTextFormat(Qt::PlainText);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(label);
        }
    }

    void present(const QString &title, const QString &line, bool selected, bool enabled)
    {
        m_title->setText(title);
        m_line->setText(line);
        // The button has no text of its own, so its name is joined from the labels: title "Spring"
        // and line "1.2.0" give "Spring, 1.2.0".
        setAccessibleName(title + QStringLiteral(", ") + line);
        setChecked(selected);
        setEnabled(enabled);
        // QPushButton sizes itself by its own text and icon, not by a layout inside it, so the
        // height comes from the layout.
        setMinimumHeight(layout()->sizeHint().height());
    }

private:
    QLabel *m_title;
    QLabel *m_line;
};

namespace {

// Makes a line and records it in the list that render() updates; the layout it is added to takes
// ownership.
AlertLine *alert(AlertLine::Kind kind, QList<AlertLine *> &all)
{
    auto *line = new AlertLine(kind);
    line->setWordWrap(true);
    all.append(line);
    return line;
}

} // namespace

ReleasesView::ReleasesView(const ViewContext &context, const QString &query, int refreshCounter, QWidget *parent)
    : QWidget(parent), m_desk(new ReleaseDesk(context, query, refreshCounter, this)), m_columns(new QBoxLayout(QBoxLayout::LeftToRight)),
      m_new(styledButton(tr("New draft"), QStringLiteral("SecondaryButton"))), m_listText(new QLabel),
      m_entries(new QWidget),
      m_entryList(new QVBoxLayout(m_entries),
                  {[](const ReleaseDraft &draft) { return draft.key(); },
                   [this](const ReleaseDraft &draft) {
                       auto *entry = new ReleaseEntry;
                       // Copies the key, because the draft reference may not outlive this call
                       // while the entry does.
                       connect(entry, &QPushButton::clicked, m_desk, [this, key = draft.key()] {
                           m_desk->select(key);
                           render(); // a declined choice leaves the entry's mark as it was
                       });
                       presentEntry(entry, draft);
                       return entry;
                   },
                   [this](ReleaseEntry *entry, const ReleaseDraft &draft) { presentEntry(entry, draft); }})
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    outer->addWidget(FormFields::plainScroll(content));

    auto *info = new Card;
    QLabel *infoTitle = info->addText(tr("Release drafts"));
    infoTitle->setObjectName(QStringLiteral("StrongText"));
    info->addText(tr("Prepare a coordinated update. Manual and scheduled announcements use the publication queue "
                     "when enabled. Game deployment requires the Minecraft restart integration."))
        ->setWordWrap(true);
    layout->addWidget(info);
    // A second pair sits at the foot of the editor card, and render() gives both pairs the same
    // text.
    layout->addWidget(alert(AlertLine::Kind::Alert, m_errors));
    layout->addWidget(alert(AlertLine::Kind::Status, m_notices));

    auto *list = new Card(tr("Releases"));
    list->addHeadingWidget(m_new);
    m_listText->setObjectName(QStringLiteral("MutedText"));
    list->body()->addWidget(m_listText);
    m_entries->layout()->setContentsMargins(0, 0, 0, 0);
    m_entries->layout()->setSpacing(6);
    list->body()->addWidget(m_entries);
    list->body()->addStretch();

    auto *editorCard = new Card;
    editorCard->body()->addWidget(new ReleaseEditor(*m_desk));
    editorCard->body()->addWidget(new ReleaseAreas(*m_desk));
    editorCard->body()->addWidget(alert(AlertLine::Kind::Alert, m_errors));
    editorCard->body()->addWidget(alert(AlertLine::Kind::Status, m_notices));

    m_columns->setSpacing(12);
    // Spare width is shared 1 to 3 between list and editor.
    m_columns->addWidget(list, 1);
    m_columns->addWidget(editorCard, 3);
    layout->addLayout(m_columns);
    layout->addStretch();

    connect(m_new, &QPushButton::clicked, m_desk, &ReleaseDesk::newDraft);
    connect(m_desk, &ReleaseDesk::changed, this, &ReleasesView::render);
    render();
}

void ReleasesView::resizeEvent(QResizeEvent *event)
{
    // Uses the new width from the event: 849 pixels stack the columns and 850 put them side by
    // side.
    m_columns->setDirection(event->size().width() < NarrowWidthPx ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QWidget::resizeEvent(event);
}

void ReleasesView::render()
{
    for (AlertLine *line : std::as_const(m_errors))
        line->setMessage(m_desk->errorText());
    for (AlertLine *line : std::as_const(m_notices))
        line->setMessage(m_desk->noticeText());
    m_new->setEnabled(!m_desk->isBusy());
    m_listText->setText(m_desk->listText());
    m_listText->setAccessibleName(m_listText->text());
    m_listText->setVisible(!m_desk->listText().isEmpty());
    // While the desk is loading, the list is handed no drafts, whatever the desk still holds.
    m_entryList.sync(m_desk->isLoading() ? QList<ReleaseDraft>() : m_desk->shownDrafts());
}

void ReleasesView::presentEntry(ReleaseEntry *entry, const ReleaseDraft &draft)
{
    entry->present(ReleaseField::text(draft.data, ReleaseField::Title), m_desk->entryLine(draft), m_desk->isSelected(draft),
                   !m_desk->isBusy());
}
