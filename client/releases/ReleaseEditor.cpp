/*
 * Builds the form for one release draft and keeps it in step with a ReleaseDesk, which holds the
 * values. Edits go out through setField() and setPlannedTime(); the desk's changed signal comes
 * back to render(), which copies texts, enabled state, missing marks and the button caption into
 * the widgets. The constructor renders last, because render() reaches the fields through m_lines,
 * m_texts and m_plannedRow. Signals and comparisons are chosen so that loading a value from the
 * desk is not taken for an edit.
 */
#include "ReleaseEditor.h"

#include "FormFields.h"
#include "PlannedTimeEdit.h"
#include "ReleaseDesk.h"
#include "StyledButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Puts a caption above the field and returns the box that now owns both, since adding them to its
// layout reparents them. The buddy link ties the caption to the field it names.
QWidget *labelled(const QString &label, QWidget *field)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *caption = new QLabel(label);
    caption->setObjectName(QStringLiteral("MutedText"));
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}

} // namespace

ReleaseEditor::ReleaseEditor(ReleaseDesk &desk, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_fields(new QVBoxLayout), m_heading(new QLabel), m_counter(new QLabel),
      m_mode(new QComboBox), m_plannedRow(nullptr), m_planned(new PlannedTimeEdit(QTimeZone::utc())),
      m_save(styledButton(tr("Save draft"), QStringLiteral("PrimaryButton")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_heading->setObjectName(QStringLiteral("CardHeading"));
    layout->addWidget(m_heading);
    m_fields->setSpacing(10);
    layout->addLayout(m_fields);

    auto *pair = new QHBoxLayout;
    // The order of the lineField() calls fixes the positions in m_lines: version is 0, title is 1,
    // news title is 2. saveAndPoint() and render() rely on the first two, so a new single-line
    // field must be added after them.
    pair->addWidget(labelled(tr("Release version"), lineField(ReleaseField::Version, tr("Release version"), tr("1.0.0"))), 1);
    pair->addWidget(labelled(tr("Release title"), lineField(ReleaseField::Title, tr("Release title"), QString())), 3);
    m_fields->addLayout(pair);
    addLabelled(tr("Client changes"), textField(ReleaseField::ClientNotes, tr("Client changes"),
                                                 tr("Mods, resource packs, configuration changes"), 4));
    addLabelled(tr("Server changes"), textField(ReleaseField::ServerNotes, tr("Server changes"),
                                                 tr("Worlds, mechanics, server mods and configuration"), 4));
    addLabelled(tr("News title"), lineField(ReleaseField::NewsTitle, tr("News title"), QString()));
    addLabelled(tr("News article"), textField(ReleaseField::NewsBody, tr("News article"),
                                               tr("Text to publish after successful deployment"), 5));
    addLabelled(tr("Notification"), textField(ReleaseField::Notification, tr("Notification"), QString(), 2));
    m_counter->setObjectName(QStringLiteral("SmallMuted"));
    m_fields->addWidget(m_counter);

    FormFields::prepare(m_mode, tr("Planned release mode"));
    m_mode->addItem(tr("At nightly restart (default)"), QStringLiteral("nightly-restart"));
    m_mode->addItem(tr("Specific date and time"), QStringLiteral("scheduled"));
    m_mode->addItem(tr("Manual release"), QStringLiteral("manual"));
    addLabelled(tr("Planned release mode"), m_mode);
    // activated fires for a choice by the user and not for setCurrentIndex(), so render() can set
    // the mode without sending it back. The desk gets the item's data, which does not change with
    // the translated label.
    connect(m_mode, &QComboBox::activated, &desk,
            [this] { m_desk.setField(ReleaseField::Mode, m_mode->currentData().toString()); });

    FormFields::prepare(m_planned, tr("Planned date and time (UTC)"));
    m_plannedRow = labelled(tr("Planned date and time (UTC)"), m_planned);
    m_fields->addWidget(m_plannedRow);
    connect(m_planned, &PlannedTimeEdit::fieldTextEdited, &desk, &ReleaseDesk::setPlannedTime);

    m_fields->addWidget(m_save, 0, Qt::AlignLeft);
    connect(m_save, &QPushButton::clicked, &desk, [this] { saveAndPoint(); });
    connect(&desk, &ReleaseDesk::changed, this, &ReleaseEditor::render);
    render();
}

void ReleaseEditor::addLabelled(const QString &label, QWidget *field)
{
    m_fields->addWidget(labelled(label, field));
}

QLineEdit *ReleaseEditor::lineField(QLatin1String name, const QString &label, const QString &placeholder)
{
    auto *field = new QLineEdit;
    FormFields::prepare(field, label);
    field->setPlaceholderText(placeholder);
    field->setMaxLength(ReleaseField::limit(name));
    // textEdited is emitted for typing but not for setText(), so values written by render() do not
    // return to the desk.
    connect(field, &QLineEdit::textEdited, &m_desk, [this, name](const QString &text) { m_desk.setField(name, text); });
    connect(field, &QLineEdit::returnPressed, &m_desk, [this] { saveAndPoint(); });
    m_lines.append({name, field});
    return field;
}

QPlainTextEdit *ReleaseEditor::textField(QLatin1String name, const QString &label, const QString &placeholder, int lines)
{
    auto *field = new QPlainTextEdit;
    FormFields::prepare(field, label);
    field->setPlaceholderText(placeholder);
    field->setTabChangesFocus(true);
    // Fits the given number of text lines plus 16 pixels: 4 lines at a line spacing of 15 give 76.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + 16);
    // QPlainTextEdit has no signal for user edits alone; textChanged also fires for changes made
    // in code. Comparing with the desk's text lets through real differences.
    connect(field, &QPlainTextEdit::textChanged, &m_desk, [this, name, field] {
        const QString text = field->toPlainText();
        if (text != m_desk.formText(name))
            m_desk.setField(name, text);
    });
    m_texts.append({name, field});
    return field;
}

// Saves, then moves the focus to the field the desk reports missing; with Missing::None the focus
// stays where it is.
void ReleaseEditor::saveAndPoint()
{
    m_desk.save();
    switch (m_desk.missingField()) {
    case ReleaseDesk::Missing::Version: m_lines[0].second->setFocus(); break;
    case ReleaseDesk::Missing::Title: m_lines[1].second->setFocus(); break;
    case ReleaseDesk::Missing::PlannedTime: m_planned->setFocus(); break;
    case ReleaseDesk::Missing::None: break;
    }
}

void ReleaseEditor::render()
{
    const bool enabled = m_desk.fieldsEnabled();
    m_heading->setText(m_desk.editorHeading());
    m_heading->setAccessibleName(m_heading->text());
    for (const auto &[name, field] : std::as_const(m_lines)) {
        // Writing equal text would still move the cursor to the end and clear the undo history, so
        // the field is left alone unless it differs.
        if (field->text() != m_desk.formText(name))
            field->setText(m_desk.formText(name));
        field->setEnabled(enabled);
    }
    for (const auto &[name, field] : std::as_const(m_texts)) {
        if (field->toPlainText() != m_desk.formText(name)) {
            // Keeps textChanged from reporting the desk's own text as an edit.
            const QSignalBlocker blocker(field);
            field->setPlainText(m_desk.formText(name));
        }
        field->setEnabled(enabled);
    }
    m_counter->setText(m_desk.notificationCounter());
    m_counter->setAccessibleName(m_counter->text());
    const int mode = m_mode->findData(m_desk.formText(ReleaseField::Mode));
    // findData() gives -1 for a mode not in the box; the shown choice then stays instead of being
    // cleared.
    if (mode >= 0)
        m_mode->setCurrentIndex(mode);
    m_mode->setEnabled(enabled);
    m_plannedRow->setVisible(m_desk.formText(ReleaseField::Mode) == QLatin1String("scheduled"));
    m_planned->setFieldText(m_desk.plannedTime());
    m_planned->setEnabled(enabled);
    FormFields::markMissing(m_lines[0].second, m_desk.missingField() == ReleaseDesk::Missing::Version);
    FormFields::markMissing(m_lines[1].second, m_desk.missingField() == ReleaseDesk::Missing::Title);
    FormFields::markMissing(m_planned, m_desk.missingField() == ReleaseDesk::Missing::PlannedTime);
    const QString saveText = m_desk.isBusy() ? tr("Saving…") : tr("Save draft");
    m_save->setText(saveText);
    m_save->setAccessibleName(saveText);
    // ClickFocus lets the editor take the focus from the mouse yet keeps it out of the Tab order.
    setFocusPolicy(Qt::ClickFocus);
    FormFields::setEnabledKeepingFocus(m_save, enabled, this);
}
