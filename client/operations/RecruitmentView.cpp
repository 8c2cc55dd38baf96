/*
 * Builds the recruitment page's widgets and keeps them in step with a Recruitment object, which
 * holds the state. User input goes from a widget to that object, and its changed() signal makes
 * the view render everything again from there. The detail area is a stack of four pages:
 * placeholder, form builder, published position and application. Because rendering writes into the
 * same widgets that report input, handlers listen to signals that only the user triggers, or the
 * write is made with signals blocked. Lists of varying length are synced by key, so a widget can
 * be refilled instead of rebuilt.
 */
#include "RecruitmentView.h"

#include "AlertLine.h"
#include "Card.h"
#include "ChoiceBox.h"
#include "FormFields.h"
#include "StyledButton.h"
#include "TextLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets a field's text only when it differs, so the caret of the field being typed in stays.
void showText(QLineEdit *field, const QString &text)
{
    // No signal blocker is needed here: the line edits on this page are connected through
    // textEdited, which setText() does not emit.
    if (field->text() != text)
        field->setText(text);
}

void showText(QPlainTextEdit *field, const QString &text)
{
    if (field->toPlainText() != text) {
        // QPlainTextEdit has no signal for user edits alone, and textChanged also fires for
        // setPlainText(). Without the blocker, rendering would report its own text back to the
        // logic as if it had been typed.
        const QSignalBlocker quiet(field);
        field->setPlainText(text);
    }
}

QPlainTextEdit *multiLine(const QString &name, int lines)
{
    // Created without a parent; the layout it is added to gives it one.
    auto *field = new QPlainTextEdit;
    field->setAccessibleName(name);
    // Tab moves on to the next field instead of typing a tab character, so the form can be walked
    // through by keyboard.
    field->setTabChangesFocus(true);
    // The height is worked out once from the font at creation. With a line spacing of 16, three
    // lines give 16 * 3 + 14 = 62 pixels; longer text scrolls inside the field.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + 14);
    return field;
}

// A small caption over a text: an answer, a message; a note has no caption.
struct Captioned
{
    QString caption;
    QString text;
};

class CaptionedText : public QWidget
{
public:
    explicit CaptionedText(const Captioned &item)
        : m_caption(textLabel(QString(), QStringLiteral("SmallMuted"))), m_text(textLabel(QString()))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(2);
        layout->addWidget(m_caption);
        layout->addWidget(m_text);
        // Lets the reader mark and copy an answer, note or message.
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Must come after the labels are in the layout, which makes them children of this widget.
        // update() may call setVisible(true), and a label without a parent would then open as a
        // window of its own.
        update(item);
    }
    void update(const Captioned &item)
    {
        m_caption->setText(item.caption);
        // A hidden label takes no room in the layout, so a note without a caption leaves no empty
        // line above its text.
        m_caption->setVisible(!item.caption.isEmpty());
        m_text->setText(item.text);
    }

private:
    QLabel *m_caption;
    QLabel *m_text;
};

// Blocks shown in order; kept by place, as they have no key of their own.
class CaptionedList
{
public:
    // The hooks give an item's key, build its widget and refill an existing one. The key is the
    // place in the list as text, so "0" is the first block whatever it currently holds.
    explicit CaptionedList(QVBoxLayout *layout)
        : m_list(layout, {[](const std::pair<int, Captioned> &item) { return QString::number(item.first); },
                          [](const std::pair<int, Captioned> &item) { return new CaptionedText(item.second); },
                          [](CaptionedText *widget, const std::pair<int, Captioned> &item) { widget->update(item.second); }})
    {
    }
    void show(const QList<Captioned> &items)
    {
        // Pairs each item with its index to form the key. If the first of three notes disappears,
        // the other two move to keys "0" and "1", and the blocks there are refilled with their
        // texts.
        QList<std::pair<int, Captioned>> numbered;
        for (int i = 0; i < items.size(); ++i)
            numbered.append({i, items[i]});
        m_list.sync(numbered);
    }

private:
    KeyedWidgetList<std::pair<int, Captioned>, CaptionedText> m_list;
};

QVBoxLayout *section(QVBoxLayout *parent)
{
    // A nested layout reserves a fixed spot on the page, so blocks can be added to a list later
    // without working out where they belong among the neighbouring widgets. The parent layout
    // takes ownership.
    auto *layout = new QVBoxLayout;
    layout->setSpacing(6);
    parent->addLayout(layout);
    return layout;
}

} // namespace

// An entry of the list column: the title over its state or applicant.
class EntryButton : public QPushButton
{
public:
    EntryButton(Recruitment &logic, const Recruitment::Entry &entry)
        : m_title(textLabel(QString(), QStringLiteral("StrongText"))), m_detail(textLabel(QString(), QStringLiteral("SmallMuted")))
    {
        setObjectName(QStringLiteral("ServerCard"));
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(2);
        layout->addWidget(m_title);
        layout->addWidget(m_detail);
        for (QLabel *label : {m_title, m_detail}) {
            // The labels cover most of the button, so clicks and hovering over the text have to
            // pass through to it.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setWordWrap(false); // a button cannot grow with wrapped text
        }
        // The id is read when the click happens, not when the connection is made, so a refilled
        // button chooses its current entry. The logic is held by reference and has to outlive the
        // button.
        connect(this, &QPushButton::clicked, this, [this, &logic] { logic.choose(m_id); });
        update(entry);
    }
    void update(const Recruitment::Entry &entry)
    {
        m_id = entry.id;
        m_title->setText(entry.title);
        m_detail->setText(entry.detail);
        // The button has no text of its own, as its labels are separate widgets. A screen reader
        // gets both parts in one name, such as "Moderator, OPEN".
        setAccessibleName(entry.title + QStringLiteral(", ") + entry.detail);
        // A push button's own size hint comes from its text and icon and ignores a layout inside
        // it. The height is therefore taken from the layout, after the new texts are set: lines of
        // 18 and 14 pixels give 8 + 18 + 2 + 14 + 8 = 50.
        setFixedHeight(layout()->sizeHint().height());
    }

private:
    QString m_id;
    QLabel *m_title;
    QLabel *m_detail;
};

// One question of the form builder.
class QuestionBlock : public QFrame
{
public:
    // The block remembers the question's id instead of its index, because the index shifts when an
    // earlier question is removed. Content is not set here; the caller follows up with update().
    QuestionBlock(Recruitment &logic, const QString &id)
        : m_logic(logic), m_id(id), m_number(textLabel(QString(), QStringLiteral("SmallStrong"))), m_label(new QLineEdit),
          m_kind(new ChoiceBox(PositionQuestion::kinds(), RecruitmentView::tr("Kind"))),
          m_optionsCaption(textLabel(RecruitmentView::tr("Options (one per line)"), QStringLiteral("SmallMuted"))),
          m_options(multiLine(RecruitmentView::tr("Options (one per line)"), 3)),
          m_required(new QCheckBox(RecruitmentView::tr("Required"))),
          m_remove(styledButton(RecruitmentView::tr("Remove question"), QStringLiteral("DangerButton")))
    {
        setObjectName(QStringLiteral("Card"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->addWidget(m_number);
        layout->addWidget(m_label);
        layout->addWidget(m_kind);
        layout->addWidget(m_optionsCaption);
        layout->addWidget(m_options);
        auto *row = new QHBoxLayout;
        row->addWidget(m_required);
        row->addStretch();
        row->addWidget(m_remove);
        layout->addLayout(row);

        connect(m_label, &QLineEdit::textEdited, this, [this](const QString &text) { change([&](PositionQuestion &q) { q.label = text; }); });
        // activated fires for a choice made by the user and not for setCurrentIndex(), so update()
        // cannot write a kind back. The index maps to the kind's text through the same list that
        // filled the box.
        connect(m_kind, &QComboBox::activated, this, [this](int index) {
            change([&](PositionQuestion &q) { q.kind = PositionQuestion::kinds().value(index); });
        });
        // This signal also fires for changes made in code; showText() keeps it quiet during
        // update().
        connect(m_options, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = m_options->toPlainText();
            change([&](PositionQuestion &q) { q.options = text; });
        });
        // clicked instead of toggled, since setChecked() in update() emits toggled too.
        connect(m_required, &QCheckBox::clicked, this, [this](bool on) { change([&](PositionQuestion &q) { q.required = on; }); });
        connect(m_remove, &QPushButton::clicked, this, [this] {
            // The index is looked up at the moment of the click, and nothing happens if the form
            // is closed or the question has gone.
            if (const int index = indexInEditor(); index >= 0)
                m_logic.removeQuestion(index);
        });
    }

    void update(int index, const PositionQuestion &question)
    {
        // The index counts from 0 and the caption from 1, so index 0 reads "Question 1". The
        // number is rewritten on each update because removing a question renumbers those after it.
        const QString number = RecruitmentView::tr("Question ") + QString::number(index + 1);
        m_number->setText(number);
        m_label->setAccessibleName(number);
        showText(m_label, question.label);
        // A kind missing from the list gives index -1, which leaves the box without a selection.
        // The stored kind stays as it is until the user picks another.
        m_kind->setCurrentIndex(int(PositionQuestion::kinds().indexOf(question.kind)));
        const bool choice = question.kind == QLatin1String("choice");
        // The options are hidden for other kinds but not cleared, so switching from "choice" to
        // "text" and back brings the typed lines up again.
        m_optionsCaption->setVisible(choice);
        m_options->setVisible(choice);
        showText(m_options, question.options);
        m_required->setChecked(question.required);
    }

private:
    // Finds this block's question in the form being edited, or gives -1 when no form is open or
    // the id is not in it. If an id occurred twice, the first match would win.
    int indexInEditor() const
    {
        const auto &editor = m_logic.editor();
        if (!editor)
            return -1;
        for (int i = 0; i < editor->questions.size(); ++i) {
            if (editor->questions[i].id == m_id)
                return i;
        }
        return -1;
    }
    // Applies one edit to this block's question and hands the whole position back to the logic. A
    // signal that arrives after the question has gone is dropped.
    void change(const std::function<void(PositionQuestion &)> &edit)
    {
        const int index = indexInEditor();
        if (index < 0)
            return;
        // The editor is exposed read-only, so the edit is made on a copy. Dereferencing is fine
        // here because an index of 0 or more means that a form is open.
        RecruitmentPosition position = *m_logic.editor();
        edit(position.questions[index]);
        m_logic.edit(position);
    }

    Recruitment &m_logic;
    QString m_id;
    QLabel *m_number;
    QLineEdit *m_label;
    QComboBox *m_kind;
    QLabel *m_optionsCaption;
    QPlainTextEdit *m_options;
    QCheckBox *m_required;
    QPushButton *m_remove;
};

// The form builder over the editor's copy of a position.
class FormBuilder : public QWidget
{
public:
    // Lays out the form once and wires its inputs to the logic. The values come later through
    // render(), so the fields start out empty.
    explicit FormBuilder(Recruitment &logic)
        : m_logic(logic), m_title(new QLineEdit), m_description(multiLine(RecruitmentView::tr("Requirements / description"), 4)),
          m_open(new QCheckBox(RecruitmentView::tr("Published"))),
          m_save(styledButton(RecruitmentView::tr("Save position"), QStringLiteral("PrimaryButton")))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(textLabel(RecruitmentView::tr("Form builder"), QStringLiteral("CardHeading")));
        layout->addWidget(textLabel(RecruitmentView::tr("Position title"), QStringLiteral("SmallMuted")));
        m_title->setAccessibleName(RecruitmentView::tr("Position title"));
        layout->addWidget(m_title);
        layout->addWidget(textLabel(RecruitmentView::tr("Requirements / description"), QStringLiteral("SmallMuted")));
        layout->addWidget(m_description);
        layout->addWidget(m_open);
        auto *questions = new QVBoxLayout;
        questions->setSpacing(8);
        layout->addLayout(questions);
        // Made in the constructor body because it needs the layout created just above. The key is
        // the question's id, so a block stays with its question: when the first of three is
        // removed, the other two keep their widgets and are merely renumbered.
        m_questions = std::make_unique<KeyedWidgetList<std::pair<int, PositionQuestion>, QuestionBlock>>(
            questions, KeyedWidgetList<std::pair<int, PositionQuestion>, QuestionBlock>::Hooks{
                           [](const std::pair<int, PositionQuestion> &q) { return q.second.id; },
                           [this](const std::pair<int, PositionQuestion> &q) {
                               // The constructor takes just the id, so a new block has to be
                               // filled here before it is handed to the list.
                               auto *block = new QuestionBlock(m_logic, q.second.id);
                               block->update(q.first, q.second);
                               return block;
                           },
                           [](QuestionBlock *block, const std::pair<int, PositionQuestion> &q) { block->update(q.first, q.second); }});
        QPushButton *add = styledButton(RecruitmentView::tr("+ Add question"), QStringLiteral("SecondaryButton"));
        auto *addRow = new QHBoxLayout;
        addRow->addWidget(add);
        addRow->addStretch();
        layout->addLayout(addRow);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(m_save);
        QPushButton *cancel = styledButton(RecruitmentView::tr("Cancel"), QStringLiteral("SecondaryButton"));
        buttons->addWidget(cancel);
        buttons->addStretch();
        layout->addLayout(buttons);
        layout->addStretch();

        connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) { change([&](RecruitmentPosition &p) { p.title = text; }); });
        // As with a question's options, showText() blocks this signal while rendering, so what
        // arrives here is user input.
        connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = m_description->toPlainText();
            change([&](RecruitmentPosition &p) { p.description = text; });
        });
        connect(m_open, &QCheckBox::clicked, this, [this](bool on) { change([&](RecruitmentPosition &p) { p.open = on; }); });
        connect(add, &QPushButton::clicked, this, [this] { m_logic.addQuestion(); });
        connect(m_save, &QPushButton::clicked, this, [this] { m_logic.savePosition(); });
        connect(cancel, &QPushButton::clicked, this, [this] { m_logic.cancelEditor(); });
    }

    void render(const RecruitmentPosition &position)
    {
        showText(m_title, position.title);
        showText(m_description, position.description);
        // setChecked() does not emit clicked, so showing the stored value does not count as an
        // edit.
        m_open->setChecked(position.open);
        // The index travels with the question for its "Question n" caption; it plays no part in
        // the key.
        QList<std::pair<int, PositionQuestion>> numbered;
        for (int i = 0; i < position.questions.size(); ++i)
            numbered.append({i, position.questions[i]});
        m_questions->sync(numbered);
        // Asked again on each render, so the button follows the form while it is being filled in.
        m_save->setEnabled(m_logic.canSavePosition());
    }

private:
    // The counterpart of QuestionBlock's change() for the position's own fields: copy, edit, hand
    // back. Without an open form the input is dropped, as there would be nothing to copy.
    void change(const std::function<void(RecruitmentPosition &)> &edit)
    {
        if (!m_logic.editor())
            return;
        RecruitmentPosition position = *m_logic.editor();
        edit(position);
        m_logic.edit(position);
    }

    Recruitment &m_logic;
    QLineEdit *m_title;
    QPlainTextEdit *m_description;
    QCheckBox *m_open;
    QPushButton *m_save;
    // As a member it is destroyed before the QWidget base deletes the child widgets, so the list
    // goes while its layout and blocks still exist.
    std::unique_ptr<KeyedWidgetList<std::pair<int, PositionQuestion>, QuestionBlock>> m_questions;
};

// A position as published: title, description and its questions.
class PositionDetail : public QWidget
{
public:
    explicit PositionDetail(Recruitment &logic)
        : m_title(textLabel(QString(), QStringLiteral("CardHeading"))), m_description(textLabel(QString())),
          m_count(textLabel(QString(), QStringLiteral("StrongText"))), m_questions(textLabel(QString(), QStringLiteral("MutedText")))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_title);
        layout->addWidget(m_description);
        QPushButton *edit = styledButton(RecruitmentView::tr("Edit form"), QStringLiteral("SecondaryButton"));
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addStretch();
        layout->addLayout(row);
        layout->addWidget(m_count);
        layout->addWidget(m_questions);
        layout->addStretch();
        // No id is passed along; which position to edit is left to the logic's own selection.
        connect(edit, &QPushButton::clicked, this, [&logic] { logic.editSelected(); });
    }

    void render(const RecruitmentPosition &position)
    {
        m_title->setText(position.title);
        m_description->setText(position.description);
        m_count->setText(RecruitmentView::tr("Questions (") + QString::number(position.questions.size()) + QLatin1Char(')'));
        QStringList lines;
        // One row per question, joined by line breaks with none at the end, so a single label can
        // show the whole form. Without questions the label is empty and the count reads "Questions
        // (0)".
        for (const PositionQuestion &question : position.questions)
            lines.append(Recruitment::questionLine(question));
        m_questions->setText(lines.join(QLatin1Char('\n')));
    }

private:
    QLabel *m_title;
    QLabel *m_description;
    QLabel *m_count;
    QLabel *m_questions;
};

// One application: answers, status and rating, notes, audit history and conversation.
class ApplicationDetail : public QWidget
{
public:
    // Builds the page once for whichever application is opened later. The three block lists are
    // created in the body, since each needs its own section at the right point of the layout.
    explicit ApplicationDetail(Recruitment &logic)
        : m_logic(logic), m_heading(textLabel(QString(), QStringLiteral("CardHeading"))),
          m_id(textLabel(QString(), QStringLiteral("SmallMuted"))), m_player(textLabel(QString(), QStringLiteral("SmallMuted"))),
          m_status(new ChoiceBox(RecruitmentApplication::statuses(), RecruitmentView::tr("Status"))),
          m_rating(new ChoiceBox({"0", "1", "2", "3", "4", "5"}, RecruitmentView::tr("Rating"))),
          m_note(multiLine(RecruitmentView::tr("Note"), 3)),
          m_addNote(styledButton(RecruitmentView::tr("Add note"), QStringLiteral("SecondaryButton"))),
          m_auditToggle(new QToolButton), m_audit(textLabel(QString(), QStringLiteral("MutedText"))),
          m_message(multiLine(RecruitmentView::tr("Message / interview invitation"), 3)),
          m_send(styledButton(RecruitmentView::tr("Send"), QStringLiteral("PrimaryButton")))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(m_heading);
        layout->addWidget(m_id);
        layout->addWidget(m_player);
        m_answers = std::make_unique<CaptionedList>(section(layout));

        auto *selectors = new QHBoxLayout;
        selectors->addWidget(textLabel(RecruitmentView::tr("Status"), QStringLiteral("SmallMuted")));
        selectors->addWidget(m_status);
        selectors->addSpacing(16);
        selectors->addWidget(textLabel(RecruitmentView::tr("Rating"), QStringLiteral("SmallMuted")));
        selectors->addWidget(m_rating);
        selectors->addStretch();
        layout->addLayout(selectors);

        layout->addWidget(textLabel(RecruitmentView::tr("Internal notes"), QStringLiteral("StrongText")));
        m_notes = std::make_unique<CaptionedList>(section(layout));
        layout->addWidget(m_note);
        layout->addWidget(m_addNote, 0, Qt::AlignLeft);

        m_auditToggle->setText(RecruitmentView::tr("Audit history"));
        m_auditToggle->setAccessibleName(RecruitmentView::tr("Audit history"));
        m_auditToggle->setCheckable(true);
        m_auditToggle->setArrowType(Qt::RightArrow);
        m_auditToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_auditToggle->setAutoRaise(true);
        // Matches the unchecked toggle and its right arrow. render() leaves the visibility alone,
        // so the history stays open or closed when another application is shown.
        m_audit->setVisible(false);
        layout->addWidget(m_auditToggle, 0, Qt::AlignLeft);
        layout->addWidget(m_audit);

        layout->addWidget(textLabel(RecruitmentView::tr("Conversation"), QStringLiteral("StrongText")));
        m_messages = std::make_unique<CaptionedList>(section(layout));
        m_message->setPlaceholderText(RecruitmentView::tr("Message / interview invitation"));
        layout->addWidget(m_message);
        layout->addWidget(m_send, 0, Qt::AlignLeft);
        layout->addStretch();

        // Sends the status as text, looked up in the list that filled the box, so both must keep
        // the same order.
        connect(m_status, &QComboBox::activated, this, [this](int index) {
            m_logic.setStatus(RecruitmentApplication::statuses().value(index));
        });
        // The box holds "0" to "5" in order, so the index is the rating itself. Adding or
        // reordering items would break that.
        connect(m_rating, &QComboBox::activated, this, [this](int index) { m_logic.setRating(index); });
        // The unfinished note lives in the logic and not just in the field, because render()
        // writes the logic's text back and asks it whether the note can be added. The message
        // below works in the same way.
        connect(m_note, &QPlainTextEdit::textChanged, this, [this] { m_logic.setNoteText(m_note->toPlainText()); });
        connect(m_message, &QPlainTextEdit::textChanged, this, [this] { m_logic.setMessageText(m_message->toPlainText()); });
        connect(m_addNote, &QPushButton::clicked, this, [this] { m_logic.addNote(); });
        connect(m_send, &QPushButton::clicked, this, [this] { m_logic.sendMessage(); });
        connect(m_auditToggle, &QToolButton::toggled, this, [this](bool open) {
            m_auditToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            m_audit->setVisible(open);
        });
    }

    void render(const RecruitmentApplication &application)
    {
        m_heading->setText(application.title + QStringLiteral(" · ") + application.status);
        m_id->setText(application.id);
        m_player->setText(application.player);
        // An empty answer is shown as a dash, so that its question does not stand over a blank
        // space.
        QList<Captioned> answers;
        for (const ApplicationAnswer &answer : application.answers)
            answers.append({answer.label, answer.value.isEmpty() ? QStringLiteral("—") : answer.value});
        m_answers->show(answers);
        // The selectors always show the stored values, also after a choice not yet loaded back.
        m_status->setCurrentIndex(int(RecruitmentApplication::statuses().indexOf(application.status)));
        // A missing rating, or one outside 0 to 5, leaves the box without a selection; 0 is a real
        // rating and selects "0". The range is checked on the 64-bit value before the cast, so a
        // huge number cannot wrap into a valid index.
        m_rating->setCurrentIndex(application.rating && *application.rating >= 0 && *application.rating <= 5
                                      ? int(*application.rating) : -1);
        QList<Captioned> notes;
        for (const QString &note : application.notes)
            notes.append({QString(), note});
        m_notes->show(notes);
        // When the field already holds this text it is left alone, so rendering while someone
        // types does not move the caret.
        showText(m_note, m_logic.noteText());
        m_addNote->setEnabled(m_logic.canAddNote());
        // The entries are separated by a blank line, since a single one may wrap over several
        // rows.
        m_audit->setText(application.audit.join(QStringLiteral("\n\n")));
        QList<Captioned> messages;
        for (const ApplicationMessage &message : application.messages)
            messages.append({message.author, message.text});
        m_messages->show(messages);
        showText(m_message, m_logic.messageText());
        m_send->setEnabled(m_logic.canSendMessage());
    }

private:
    Recruitment &m_logic;
    QLabel *m_heading;
    QLabel *m_id;
    QLabel *m_player;
    std::unique_ptr<CaptionedList> m_answers;
    QComboBox *m_status;
    QComboBox *m_rating;
    std::unique_ptr<CaptionedList> m_notes;
    QPlainTextEdit *m_note;
    QPushButton *m_addNote;
    QToolButton *m_auditToggle;
    QLabel *m_audit;
    std::unique_ptr<CaptionedList> m_messages;
    QPlainTextEdit *m_message;
    QPushButton *m_send;
};

// The pages are built from *m_logic in the initialiser list. Members are initialised in the order
// of their declaration, so m_logic has to be declared before the three pages. The logic is a child
// of the view and is deleted with it.
RecruitmentView::RecruitmentView(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_logic(new Recruitment(context, this)), m_applicationsTab(styledButton(QString(), QStringLiteral("SecondaryButton"))),
      m_alert(new AlertLine), m_detail(new QStackedWidget), m_placeholder(textLabel(QString(), QStringLiteral("MutedText"))),
      m_builder(new FormBuilder(*m_logic)), m_position(new PositionDetail(*m_logic)),
      m_application(new ApplicationDetail(*m_logic))
{
    setProperty("formPage", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textLabel(tr("Recruitment management"), QStringLiteral("CardHeading")));
    titles->addWidget(textLabel(tr("Core API"), QStringLiteral("SmallMuted")));
    header->addLayout(titles, 1);
    QPushButton *add = styledButton(tr("+ New position"), QStringLiteral("PrimaryButton"));
    header->addWidget(add);
    layout->addLayout(header);

    auto *tabs = new QHBoxLayout;
    QPushButton *positions = styledButton(tr("Positions"), QStringLiteral("SecondaryButton"));
    tabs->addWidget(positions);
    tabs->addWidget(m_applicationsTab);
    tabs->addStretch();
    layout->addLayout(tabs);
    layout->addWidget(m_alert);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(12);
    auto *list = new QWidget;
    auto *entries = new QVBoxLayout;
    entries->setSpacing(8);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addLayout(entries);
    // The stretch takes up the spare height, so a short list stays at the top instead of spreading
    // out.
    listLayout->addStretch();
    m_entries = std::make_unique<KeyedWidgetList<Recruitment::Entry, EntryButton>>(
        entries, KeyedWidgetList<Recruitment::Entry, EntryButton>::Hooks{
                     [](const Recruitment::Entry &entry) { return entry.id; },
                     [this](const Recruitment::Entry &entry) { return new EntryButton(*m_logic, entry); },
                     [](EntryButton *button, const Recruitment::Entry &entry) { button->update(entry); }});
    // The list and the detail card share the width 2 to 3. At 1000 pixels, less the 12 of spacing,
    // that is about 395 and 593, as far as their minimum sizes allow.
    columns->addWidget(FormFields::plainScroll(list, Qt::ScrollBarAlwaysOff), 2);

    auto *detailCard = new Card;
    m_placeholder->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The element type is spelled out because the pages are pointers to different classes, from
    // which the loop could not deduce a common one.
    for (QWidget *page : std::initializer_list<QWidget *>{m_placeholder, m_builder, m_position, m_application})
        m_detail->addWidget(page);
    detailCard->body()->addWidget(FormFields::plainScroll(m_detail, Qt::ScrollBarAlwaysOff));
    columns->addWidget(detailCard, 3);
    layout->addLayout(columns, 1);

    connect(add, &QPushButton::clicked, m_logic, &Recruitment::newPosition);
    // setTab() needs an argument that the click does not carry, hence a lambda here and a direct
    // connection for the new position.
    connect(positions, &QPushButton::clicked, m_logic, [this] { m_logic->setTab(Recruitment::Tab::Positions); });
    connect(m_applicationsTab, &QPushButton::clicked, m_logic, [this] { m_logic->setTab(Recruitment::Tab::Applications); });
    connect(m_logic, &Recruitment::changed, this, &RecruitmentView::render);
    // A change signalled before the connection above reached nobody, so the first state is drawn
    // by a direct call.
    render();
}

// Redraws the page from the logic's current state and keeps none of its own, so it can run at any
// time and repeatedly.
void RecruitmentView::render()
{
    m_applicationsTab->setText(m_logic->applicationsTabText());
    m_applicationsTab->setAccessibleName(m_logic->applicationsTabText());
    m_alert->setMessage(m_logic->errorText());
    m_entries->sync(m_logic->entries());

    // The order decides what wins: an open form covers the selection, so choosing an entry does
    // not replace it while the editor is set. In each branch the page is filled before it is
    // brought to the front, so old content does not show.
    if (const auto &editor = m_logic->editor()) {
        m_builder->render(*editor);
        m_detail->setCurrentWidget(m_builder);
    } else if (const auto position = m_logic->selectedPosition()) {
        m_position->render(*position);
        m_detail->setCurrentWidget(m_position);
    } else if (const auto application = m_logic->selectedApplication()) {
        m_application->render(*application);
        m_detail->setCurrentWidget(m_application);
    } else {
        // Reached when there is no form and neither lookup finds a record, for example when the
        // selected entry has disappeared from the data.
        m_placeholder->setText(m_logic->detailPlaceholder());
        m_detail->setCurrentWidget(m_placeholder);
    }
}
