/*
 * Draws the project board page and turns mouse, keyboard and drag input into calls on the
 * ProjectBoard logic. Nothing here edits a task directly: cards and columns pass an id or a stage
 * to the logic, and when it emits changed, BoardView::render redraws the alert, the progress line
 * and the columns, which sync their cards by id. A dragged task is known to the logic, not read
 * from the mime data: startDrag names it, dropOn gives the target stage, endDrag closes the drag.
 * The editor dialog follows the same path and is kept only while the logic has an editor.
 */
#include "BoardView.h"

#include "AlertLine.h"
#include "ChoiceBox.h"
#include "FormFields.h"
#include "KeyedWidgetList.h"
#include "StyledButton.h"
#include "TaskEditorDialog.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Marks a drag as coming from a task card; columns look for this format and leave other drags,
// such as text or files, unaccepted.
const QString TaskMime = QStringLiteral("application/x-keldrown-board-task");

QColor toneColour(ProjectBoard::Tone tone)
{
    // There is no default case, so a compiler that checks switches can point out a tone added
    // later; the return below covers a value outside these cases.
    switch (tone) {
    case ProjectBoard::Tone::Red: return QColor(0xe3, 0xa0, 0xa0);
    case ProjectBoard::Tone::Blue: return QColor(0x86, 0xac, 0xeb);
    case ProjectBoard::Tone::Muted: return Theme::Muted;
    }
    return Theme::Muted;
}

// Qt evaluates style sheet selectors on a property when a widget is polished, so a property
// changed afterwards shows only once the widget has been unpolished and polished again.
void restyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// A task's card: pressed or Enter/Space opens the editor, dragged it moves the task, and with
// the focus on it Ctrl+Left and Ctrl+Right move it to the neighbouring column.
class TaskCard : public QFrame
{
public:
    TaskCard(ProjectBoard &board, const ProjectBoard::Card &card)
        : m_board(board), m_priority(textLabel(QString(), QStringLiteral("SmallStrong"))),
          m_title(textLabel(QString(), QStringLiteral("StrongText"))), m_assignee(textLabel(QString(), QStringLiteral("MutedText"))),
          m_due(textLabel(QString(), QStringLiteral("SmallMuted")))
    {
        setObjectName(QStringLiteral("TaskCard"));
        // Without a focus policy the card could not be reached by Tab or click, and keyPressEvent
        // would get no keys.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::OpenHandCursor);
        setAccessibleDescription(BoardView::tr("Press Enter to open; Ctrl+Left or Ctrl+Right moves the task"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 8, 10, 8);
        layout->setSpacing(3);
        // The labels are made without a parent; adding them to the layout makes them children of
        // the card, which then frees them.
        for (QLabel *label : {m_priority, m_title, m_assignee, m_due})
            layout->addWidget(label);
        update(card);
    }

    // Refreshes the card in place, so the widget and its keyboard focus can outlive a change of
    // the task. The name hides QWidget::update(), so a plain repaint has to be asked for as
    // QWidget::update().
    void update(const ProjectBoard::Card &card)
    {
        m_id = card.id;
        m_priority->setText(card.priority);
        m_priority->setStyleSheet(QStringLiteral("color: %1;").arg(toneColour(card.tone).name()));
        m_title->setText(card.title);
        m_assignee->setText(card.assignee);
        m_due->setText(card.due);
        // A hidden label takes no room in the layout, so a task without a due date gets a shorter
        // card.
        m_due->setVisible(!card.due.isEmpty());
        setAccessibleName(QStringList{card.title, card.priority, card.assignee, card.due}.join(QStringLiteral(", ")));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
        QFrame::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The press becomes a drag once the pointer has gone far enough, counted as horizontal
        // plus vertical distance. With a start distance of 10, a move by (6, 3) counts 9 and is
        // ignored, while (6, 5) counts 11 and starts the drag.
        if (!(event->buttons() & Qt::LeftButton) || m_pressedAt.isNull()
            || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // Forgetting the press first keeps a later release from opening the editor and a later
        // move from starting a second drag.
        m_pressedAt = QPoint();
        // This must stay the last statement: the card may have been deleted by the time the call
        // returns.
        drag();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Opening waits for the release, since a press may still turn into a drag. Letting go
        // outside the card cancels the click.
        if (event->button() == Qt::LeftButton && !m_pressedAt.isNull() && rect().contains(event->position().toPoint()))
            m_board.open(m_id);
        m_pressedAt = QPoint();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter and Space open the task whatever the modifiers, while the arrows need Ctrl. Other
        // keys, plain arrows included, go to the base class, which leaves them for the parent
        // widget.
        const bool control = event->modifiers() & Qt::ControlModifier;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_board.open(m_id);
        else if (control && event->key() == Qt::Key_Left)
            m_board.shift(m_id, -1);
        else if (control && event->key() == Qt::Key_Right)
            m_board.shift(m_id, 1);
        else
            QFrame::keyPressEvent(event);
    }

private:
    void drag()
    {
        auto *mime = new QMimeData;
        mime->setData(TaskMime, m_id.toUtf8());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(grab());
        drag->setHotSpot(m_pressedAt);
        // The logic has to know the task before exec starts, because the drop is delivered inside
        // exec: dropEvent calls dropOn with a stage only, and endDrag follows after that.
        m_board.startDrag(m_id);
        // The drag runs its own loop; the page, and this card, may be gone when it returns.
        const QPointer<ProjectBoard> board(&m_board);
        drag->exec(Qt::MoveAction);
        if (board)
            board->endDrag();
    }

    ProjectBoard &m_board;
    QString m_id;
    // Where the left button went down, in the card's own coordinates; null means no press is
    // pending.
    QPoint m_pressedAt;
    QLabel *m_priority;
    QLabel *m_title;
    QLabel *m_assignee;
    QLabel *m_due;
};

// One stage: its head with the count and "+", its cards, and a drop target that lights up
// while a card is held over it.
class BoardColumn : public QFrame
{
public:
    BoardColumn(ProjectBoard &board, const QString &stage)
        : m_board(board), m_stage(stage), m_count(textLabel(QString(), QStringLiteral("CountBadge")))
    {
        setObjectName(QStringLiteral("BoardColumn"));
        setAcceptDrops(true);
        setAccessibleName(stage);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(8);
        auto *head = new QHBoxLayout;
        head->addWidget(textLabel(stage, QStringLiteral("StrongText")));
        head->addWidget(m_count);
        head->addStretch();
        QPushButton *add = styledButton(QStringLiteral("+"), QStringLiteral("SecondaryButton"));
        add->setAccessibleName(BoardView::tr("Add task to ") + stage);
        add->setToolTip(add->accessibleName());
        // The new task starts in this column's stage, unlike the toolbar's button, which names
        // none.
        QObject::connect(add, &QPushButton::clicked, this, [this] { m_board.openNew(m_stage); });
        head->addWidget(add);
        layout->addLayout(head);
        auto *cards = new QVBoxLayout;
        cards->setSpacing(8);
        layout->addLayout(cards);
        layout->addStretch();
        // The three hooks give a card's key, make its widget and refresh an existing one. The key
        // is the task's id, so ids have to be unique within a column.
        m_cards = std::make_unique<KeyedWidgetList<ProjectBoard::Card, TaskCard>>(
            cards, KeyedWidgetList<ProjectBoard::Card, TaskCard>::Hooks{
                       [](const ProjectBoard::Card &card) { return card.id; },
                       [this](const ProjectBoard::Card &card) { return new TaskCard(m_board, card); },
                       [](TaskCard *widget, const ProjectBoard::Card &card) { widget->update(card); }});
    }

    void render(const ProjectBoard::Column &column)
    {
        m_count->setText(QString::number(column.count));
        m_count->setAccessibleName(m_stage + QStringLiteral(": ") + QString::number(column.count));
        m_cards->sync(column.cards);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // An event left unaccepted brings no drop here, which is why dropEvent does not check the
        // format again.
        if (!event->mimeData()->hasFormat(TaskMime))
            return;
        event->acceptProposedAction();
        setDropTarget(true);
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { setDropTarget(false); }
    void dropEvent(QDropEvent *event) override
    {
        // A drop is not followed by a leave event, so the highlight has to be cleared here too. It
        // goes before dropOn, which may lead to a redraw of the board.
        setDropTarget(false);
        event->acceptProposedAction();
        m_board.dropOn(m_stage);
    }

private:
    void setDropTarget(bool on)
    {
        // The style sheet can select on this property; it must be set before restyle, which makes
        // the style read it again.
        setProperty("dropTarget", on);
        restyle(this);
    }

    ProjectBoard &m_board;
    QString m_stage;
    QLabel *m_count;
    std::unique_ptr<KeyedWidgetList<ProjectBoard::Card, TaskCard>> m_cards;
};

// Builds the toolbar, one column per stage and the connections to the logic. The logic is made
// first, in the initialiser list, because the columns keep a reference to it.
BoardView::BoardView(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_logic(new ProjectBoard(context, this)), m_search(new QLineEdit), m_priority(new ChoiceBox(QStringList{ProjectBoard::allPriorities()} + BoardTask::priorities(), tr("Priority filter"))),
      m_alert(new AlertLine), m_progress(textLabel(QString(), QStringLiteral("MutedText")))
{
    setProperty("formPage", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *toolbar = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textLabel(tr("Project board"), QStringLiteral("CardHeading")));
    titles->addWidget(textLabel(tr("VELMORA · Core API"), QStringLiteral("SmallMuted")));
    toolbar->addLayout(titles, 1);
    m_search->setObjectName(QStringLiteral("SearchField"));
    m_search->setPlaceholderText(tr("Search tasks..."));
    m_search->setAccessibleName(tr("Search tasks"));
    m_search->setFixedWidth(220);
    toolbar->addWidget(m_search);
    toolbar->addWidget(m_priority);
    QPushButton *add = styledButton(tr("+ New task"), QStringLiteral("PrimaryButton"));
    toolbar->addWidget(add);
    layout->addLayout(toolbar);
    layout->addWidget(m_alert);
    m_progress->setAccessibleName(tr("Progress"));
    layout->addWidget(m_progress);

    auto *board = new QWidget;
    auto *columns = new QHBoxLayout(board);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    // The order of m_columns is fixed here by BoardTask::stages(); render relies on the logic
    // listing its columns in the same order.
    for (const QString &stage : BoardTask::stages()) {
        auto *column = new BoardColumn(*m_logic, stage);
        m_columns.append(column);
        columns->addWidget(column, 1);
    }
    layout->addWidget(FormFields::plainScroll(board, Qt::ScrollBarAlwaysOff), 1);

    // The signals textEdited and activated report only what the user does, so setting either field
    // from code does not change the logic's filter.
    connect(m_search, &QLineEdit::textEdited, m_logic, &ProjectBoard::setSearchText);
    connect(m_priority, &QComboBox::activated, this, [this] { m_logic->setPriorityFilter(m_priority->currentText()); });
    connect(add, &QPushButton::clicked, m_logic, [this] { m_logic->openNew(); });
    connect(m_logic, &ProjectBoard::changed, this, &BoardView::render);
    // Nothing has been drawn yet and changed may not come soon, so the first state is fetched
    // directly.
    render();
}

void BoardView::render()
{
    m_alert->setMessage(m_logic->errorText());
    m_progress->setText(m_logic->progressText());
    // Columns are paired by position, not by stage name. The logic may return fewer columns than
    // there are widgets, but never more, or the index would run past m_columns.
    const QList<ProjectBoard::Column> columns = m_logic->columns();
    for (int i = 0; i < columns.size(); ++i)
        m_columns[i]->render(columns[i]);
    followEditor();
}

// Brings the dialog in line with the logic: no editor closes it, a new editor opens it, and an
// editor already shown is only refreshed. Since render calls this on every change, it must be
// harmless to repeat.
void BoardView::followEditor()
{
    if (!m_logic->editor()) {
        if (TaskEditorDialog *gone = m_dialog) {
            // Cleared before hiding, so that a render set off by the hiding finds no dialog to
            // close, and the next editor gets a new one.
            m_dialog = nullptr;
            gone->hide();
            gone->deleteLater(); // it may be the sender that led here
        }
        return;
    }
    if (!m_dialog) {
        m_dialog = new TaskEditorDialog(*m_logic, this);
        m_dialog->open(); // window-modal, without a loop of its own
    }
    // Reached for a new and an existing dialog alike, so both show the logic's current state.
    m_dialog->render();
}
