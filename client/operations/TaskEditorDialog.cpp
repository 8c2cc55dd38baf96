/*
 * Shows the board's editor copy of a task in a form and sends each change back to the board. An
 * edit goes through changeTask, which copies the task, alters one field and passes the whole copy
 * to the board's edit; render goes the other way and fills the widgets from the board. The form
 * must not mistake its own updates for typing, so it listens to signals that fire only for the
 * user where Qt has them and blocks signals in render for the description and the date. Saving,
 * deleting and closing are calls on the board, which holds the task; the dialog keeps no copy of
 * its own.
 */
#include "TaskEditorDialog.h"

#include "ChoiceBox.h"
#include "StyledButton.h"
#include "TextLabel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The date field cannot be empty; its lowest date stands for "no due date".
const QDate NoDate(2000, 1, 1);

} // namespace

// The handlers below turn a box index back into a value through the same BoardTask lists, so the
// choice boxes must keep the entries in list order.
TaskEditorDialog::TaskEditorDialog(ProjectBoard &board, QWidget *parent)
    : QDialog(parent), m_board(board), m_title(new QLineEdit), m_description(new QPlainTextEdit),
      m_assignee(new QLineEdit), m_due(new QDateEdit), m_priority(new ChoiceBox(BoardTask::priorities(), tr("Priority"))),
      m_status(new ChoiceBox(BoardTask::stages(), tr("Status"))), m_historyToggle(new QToolButton),
      m_history(textLabel(QString(), QStringLiteral("MutedText"))),
      m_delete(styledButton(tr("Delete"), QStringLiteral("DangerButton"))),
      m_save(styledButton(tr("Save task"), QStringLiteral("PrimaryButton")))
{
    setObjectName(QStringLiteral("TaskDialog"));
    setWindowTitle(tr("Task details"));
    setMinimumWidth(460);
    m_title->setAccessibleName(tr("Title"));
    m_description->setAccessibleName(tr("Description"));
    // Four lines in the widget's own font plus 14 pixels: a line spacing of 16 gives a height of
    // 78.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 4 + 14);
    // Tab moves on to the next field instead of putting a tab character into the text.
    m_description->setTabChangesFocus(true);
    m_assignee->setAccessibleName(tr("Assignee"));
    m_due->setAccessibleName(tr("Due date"));
    m_due->setCalendarPopup(true);
    m_due->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Qt shows the special value text exactly when the date equals the minimum, so the minimum has
    // to stay NoDate for "No due date" to appear.
    m_due->setMinimumDate(NoDate);
    m_due->setSpecialValueText(tr("No due date"));

    auto *layout = new QVBoxLayout(this);
    // Shown inside too: a window without a frame has no visible title.
    layout->addWidget(textLabel(tr("Task details"), QStringLiteral("CardHeading")));
    auto *form = new QFormLayout;
    form->addRow(tr("Title"), m_title);
    form->addRow(tr("Description"), m_description);
    form->addRow(tr("Assignee"), m_assignee);
    form->addRow(tr("Due date"), m_due);
    form->addRow(tr("Priority"), m_priority);
    form->addRow(tr("Status"), m_status);
    layout->addLayout(form);

    m_historyToggle->setText(tr("Activity history"));
    m_historyToggle->setAccessibleName(tr("Activity history"));
    m_historyToggle->setCheckable(true);
    m_historyToggle->setArrowType(Qt::RightArrow);
    m_historyToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_historyToggle->setAutoRaise(true);
    m_history->setVisible(false);
    // The toggle changes visibility alone; render fills the history text whether it is open or
    // not.
    connect(m_historyToggle, &QToolButton::toggled, this, [this](bool open) {
        m_historyToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_history->setVisible(open);
    });
    layout->addWidget(m_historyToggle);
    layout->addWidget(m_history);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    QPushButton *cancel = styledButton(tr("Cancel"), QStringLiteral("SecondaryButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    m_save->setDefault(true);

    // textEdited fires for typing but not for setText, so render can fill the field without
    // causing an edit.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) { changeTask([&](BoardTask &t) { t.title = text; }); });
    // textChanged carries no text and also fires for setPlainText, which is why render blocks
    // signals around that call.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_description->toPlainText();
        changeTask([&](BoardTask &t) { t.description = text; });
    });
    connect(m_assignee, &QLineEdit::textEdited, this, [this](const QString &text) { changeTask([&](BoardTask &t) { t.assignee = text; }); });
    // The lowest date is stored as an empty string: 2000-01-01 becomes "", while 2024-03-05
    // becomes "2024-03-05".
    connect(m_due, &QDateEdit::userDateChanged, this, [this](QDate date) {
        changeTask([&](BoardTask &t) { t.due = date == NoDate ? QString() : date.toString(Qt::ISODate); });
    });
    // activated fires when the user picks an entry, not when render sets the index.
    connect(m_priority, &QComboBox::activated, this, [this](int index) {
        changeTask([&](BoardTask &t) { t.priority = BoardTask::priorities().value(index); });
    });
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        changeTask([&](BoardTask &t) { t.stage = BoardTask::stages().value(index); });
    });
    connect(cancel, &QPushButton::clicked, this, &TaskEditorDialog::reject);
    connect(m_save, &QPushButton::clicked, &m_board, &ProjectBoard::save);
    connect(m_delete, &QPushButton::clicked, &m_board, &ProjectBoard::requestDelete);
    render();
}

// Does nothing while the board has no editor copy. Otherwise the change is made on a local copy,
// so the board learns of it through edit and the other fields go back as they were.
void TaskEditorDialog::changeTask(const std::function<void(BoardTask &)> &change)
{
    if (!m_board.editor())
        return;
    BoardTask task = *m_board.editor();
    change(task);
    m_board.edit(task);
}

// Writes a text or date only where it differs from the task. Setting the same text again would
// move the cursor to the end while the user is typing in the middle.
void TaskEditorDialog::render()
{
    if (!m_board.editor())
        return;
    const BoardTask &task = *m_board.editor();
    if (m_title->text() != task.title)
        m_title->setText(task.title);
    if (m_description->toPlainText() != task.description) {
        const QSignalBlocker quiet(m_description);
        m_description->setPlainText(task.description);
    }
    if (m_assignee->text() != task.assignee)
        m_assignee->setText(task.assignee);
    // An empty or unreadable due date parses as invalid and is shown as NoDate, the reverse of the
    // date handler's conversion.
    const QDate due = QDate::fromString(task.due, Qt::ISODate);
    const QDate shown = due.isValid() ? due : NoDate;
    if (m_due->date() != shown) {
        // Without the blocker, showing a task's date would come back through userDateChanged as an
        // edit.
        const QSignalBlocker quiet(m_due);
        m_due->setDate(shown);
    }
    // A value outside the lists shows as no choice rather than as a wrong one.
    m_priority->setCurrentIndex(int(BoardTask::priorities().indexOf(task.priority)));
    m_status->setCurrentIndex(int(BoardTask::stages().indexOf(task.stage)));
    m_history->setText(task.history.join(QStringLiteral("\n\n")));
    m_delete->setVisible(m_board.editorHoldsExistingTask());
    m_save->setEnabled(m_board.canSave());
}

// Qt calls this for Escape and for closing the window too, so those take the same path as Cancel.
// The base version, which would hide the dialog, is not called: the board is told instead.
void TaskEditorDialog::reject()
{
    m_board.closeEditor();
}
