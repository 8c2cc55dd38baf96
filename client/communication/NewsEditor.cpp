/*
 * Builds the article form and keeps it in step with the feed's draft, which is the only copy of
 * the text that counts. Edits go from a widget's signal into NewsFeed::changeDraft, and render
 * writes the draft back into the widgets. Several widget signals also fire when render sets a
 * value, so those handlers compare with the draft first. The editor itself remembers only whether
 * it was open and for which article, to decide when to move the focus.
 */
#include "NewsEditor.h"

#include "FormFields.h"
#include "NewsFeed.h"
#include "PlannedTimeEdit.h"
#include "PictureLabel.h"
#include "StyledButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Returns the widget with its own type, so it can be prepared inside the initialiser list and
// still initialise a typed member.
template <typename W>
W *formField(W *widget, const QString &name)
{
    FormFields::prepare(widget, name);
    return widget;
}

} // namespace

NewsEditor::NewsEditor(NewsFeed &feed, QWidget *parent)
    : Card(QString(), parent), m_feed(feed), m_title(formField(new QLineEdit, tr("Title"))),
      m_body(formField(new QPlainTextEdit, tr("Article content"))), m_kind(formField(new QComboBox, tr("Kind"))),
      m_status(formField(new QComboBox, tr("Status"))), m_date(formField(new PlannedTimeEdit(feed.timeZone()), tr("Publication time"))),
      m_featured(new QCheckBox(tr("Featured / pinned"))),
      m_choose(styledButton(tr("Choose picture…"), QStringLiteral("SecondaryButton"))), m_preview(new PictureLabel),
      m_previewMissing(new QLabel(tr("Image unavailable"))),
      m_remove(styledButton(tr("Remove image"), QStringLiteral("SecondaryButton"))),
      m_save(styledButton(tr("Save"), QStringLiteral("PrimaryButton"))),
      m_cancel(styledButton(tr("Cancel"), QStringLiteral("SecondaryButton")))
{
    m_title->setPlaceholderText(tr("Title"));
    // The same limit as in changeDraft, so a typed title is stopped in the field. The body has no
    // limit here: changeDraft cuts it, and render puts the shortened text back.
    m_title->setMaxLength(NewsFeed::MaxTitleLength);
    m_body->setPlaceholderText(tr("Article content"));
    // Room for eight lines plus 16 pixels: a line spacing of 15 gives 136.
    m_body->setFixedHeight(m_body->fontMetrics().lineSpacing() * 8 + 16);
    // Tab moves on to the next field instead of being typed into the article.
    m_body->setTabChangesFocus(true);
    m_kind->addItems(NewsFeed::kinds());
    m_status->addItems(NewsFeed::statuses());
    m_featured->setAccessibleName(m_featured->text());
    m_previewMissing->setObjectName(QStringLiteral("SmallMuted"));

    body()->addWidget(m_title);
    body()->addWidget(m_body);
    auto *row = new QHBoxLayout;
    row->addWidget(m_kind);
    row->addWidget(m_status);
    row->addWidget(m_date);
    row->addWidget(m_featured);
    row->addStretch();
    body()->addLayout(row);
    auto *pictureRow = new QHBoxLayout;
    auto *pictureLabel = new QLabel(tr("Image (PNG, JPEG, WebP · 400 KiB)"));
    pictureLabel->setObjectName(QStringLiteral("MutedText"));
    pictureRow->addWidget(pictureLabel);
    pictureRow->addWidget(m_choose);
    pictureRow->addStretch();
    body()->addLayout(pictureRow);
    body()->addWidget(m_preview);
    body()->addWidget(m_previewMissing);
    body()->addWidget(m_remove, 0, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    body()->addLayout(buttons);

    // textEdited is not emitted by setText, so this handler needs no comparison with the draft.
    connect(m_title, &QLineEdit::textEdited, &feed,
            [this](const QString &text) { m_feed.changeDraft([&](NewsDraft &d) { d.title = text; }); });
    // save sets the missing field before it returns, so the focus can be moved right after it.
    connect(m_title, &QLineEdit::returnPressed, &feed, [this] {
        m_feed.save();
        pointAtMissing();
    });
    // textChanged also fires when render calls setPlainText. Without the comparison that would
    // change the draft and emit changed from within render.
    connect(m_body, &QPlainTextEdit::textChanged, &feed, [this] {
        const QString text = m_body->toPlainText();
        if (m_feed.draft() && m_feed.draft()->body != text)
            m_feed.changeDraft([&](NewsDraft &d) { d.body = text; });
    });
    // activated reports only the user's choice, so setCurrentText in render does not come back
    // here.
    connect(m_kind, &QComboBox::activated, &feed,
            [this] { m_feed.changeDraft([this](NewsDraft &d) { d.kind = m_kind->currentText(); }); });
    connect(m_status, &QComboBox::activated, &feed,
            [this] { m_feed.changeDraft([this](NewsDraft &d) { d.status = m_status->currentText(); }); });
    connect(m_date, &PlannedTimeEdit::fieldTextEdited, &feed, [this](const QString &text) {
        if (m_feed.draft() && m_feed.draft()->dateText != text)
            m_feed.changeDraft([&](NewsDraft &d) { d.dateText = text; });
    });
    // toggled fires for setChecked too, hence the same comparison as for the body.
    connect(m_featured, &QCheckBox::toggled, &feed, [this](bool on) {
        if (m_feed.draft() && m_feed.draft()->featured != on)
            m_feed.changeDraft([on](NewsDraft &d) { d.featured = on; });
    });
    connect(m_choose, &QPushButton::clicked, &feed, &NewsFeed::pickPicture);
    connect(m_remove, &QPushButton::clicked, &feed, &NewsFeed::removePicture);
    connect(m_save, &QPushButton::clicked, &feed, [this] {
        m_feed.save();
        pointAtMissing();
    });
    connect(m_cancel, &QPushButton::clicked, &feed, &NewsFeed::cancelEdit);
}

void NewsEditor::render()
{
    // A closed editor keeps its old widget contents. Clearing the flag makes the next opening
    // focus the title, even for the same article.
    if (!m_feed.isEditorShown()) {
        m_wasOpen = false;
        return;
    }
    const NewsDraft &draft = *m_feed.draft();
    if (!m_wasOpen || draft.id != m_shownId)
        m_title->setFocus(); // a newly opened draft is written from its title
    m_wasOpen = true;
    m_shownId = draft.id;
    const bool busy = m_feed.isBusy();
    // Setting even an equal text would move the cursor and drop the undo history, and render also
    // runs on changes that come from polling.
    if (m_title->text() != draft.title)
        m_title->setText(draft.title);
    if (m_body->toPlainText() != draft.body)
        m_body->setPlainText(draft.body);
    m_kind->setCurrentText(draft.kind);
    m_status->setCurrentText(draft.status);
    const bool scheduled = draft.status == QLatin1String("Scheduled");
    // The text stays in the draft while the field is hidden, so switching the status away and back
    // does not lose it.
    m_date->setVisible(scheduled);
    m_date->setFieldText(draft.dateText);
    if (m_featured->isChecked() != draft.featured)
        m_featured->setChecked(draft.featured);

    // Fields lock only while saving, when changeDraft ignores edits. While a picture is being read
    // the user can go on typing, but the buttons below wait for that too.
    for (QWidget *field : std::initializer_list<QWidget *>{m_title, m_body, m_kind, m_status, m_date, m_featured})
        field->setEnabled(!m_feed.isSaving());
    FormFields::setEnabledKeepingFocus(m_choose, !busy, this);
    FormFields::markMissing(m_title, m_feed.missingField() == NewsFeed::Missing::Title);
    FormFields::markMissing(m_body, m_feed.missingField() == NewsFeed::Missing::Body);
    FormFields::markMissing(m_date, m_feed.missingField() == NewsFeed::Missing::Date);

    // The picked picture, else the stored one.
    bool previewShown = false;
    bool previewFailed = false;
    if (draft.image == NewsDraft::Image::Replaced) {
        // A picked picture has no article key, so a hash of its data serves as one.
        m_preview->showPicture(QString::number(qHash(draft.imageDataUrl)), draft.imageDataUrl,
                               tr("Preview"));
        previewShown = true;
    } else if (m_feed.editorShowsStoredPicture()) {
        // No entry, or one still loading, leaves an empty but visible preview. Only a failed load
        // swaps it for the label.
        const auto picture = m_feed.pictures().picture(draft.id);
        previewShown = true;
        if (picture && picture->state == NewsPictureLoads::Picture::State::Ready)
            m_preview->showPicture(picture->key, picture->dataUrl, draft.title);
        else
            m_preview->clearPicture();
        previewFailed = picture && picture->state == NewsPictureLoads::Picture::State::Failed;
    } else {
        m_preview->clearPicture();
    }
    m_preview->setVisible(previewShown && !previewFailed);
    m_previewMissing->setVisible(previewFailed);
    // Remove stays on offer while the picture loads and after it failed, since the article still
    // has one.
    m_remove->setVisible(previewShown);
    m_remove->setEnabled(!busy);

    const QString saveText = m_feed.isSaving() ? tr("Saving…") : tr("Save");
    m_save->setText(saveText);
    m_save->setAccessibleName(saveText);
    setFocusPolicy(Qt::ClickFocus);
    FormFields::setEnabledKeepingFocus(m_save, !busy, this);
    FormFields::setEnabledKeepingFocus(m_cancel, !busy, this);
}

// The date is reported missing only for a scheduled article, which is when render shows its field,
// so it can take the focus.
void NewsEditor::pointAtMissing()
{
    switch (m_feed.missingField()) {
    case NewsFeed::Missing::Title: m_title->setFocus(); break;
    case NewsFeed::Missing::Body: m_body->setFocus(); break;
    case NewsFeed::Missing::Date: m_date->setFocus(); break;
    case NewsFeed::Missing::None: break;
    }
}
