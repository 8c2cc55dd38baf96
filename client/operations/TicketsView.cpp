/*
 * Lays out the ticket page and redraws it from the ticket queue object. Widgets report user
 * actions to the queue, the queue emits changed, and render then brings the list, the details and
 * the composer up to date. This also happens on each keystroke in the composer, so render leaves
 * the text alone when it already matches and rebuilds the messages only when they differ. Signals
 * are blocked where setting a widget would otherwise report back to the queue.
 */
#include "TicketsView.h"

#include "AlertLine.h"
#include "CaseWidgets.h"
#include "ChoiceBox.h"
#include "TextLabel.h"
#include "Icons.h"
#include "StyledButton.h"
#include "Theme.h"
#include "TicketQueue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TicketsView::TicketsView(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_queue(new TicketQueue(context, this)), m_error(new AlertLine),
      m_list(new CaseListColumn(tr("Tickets"), tr("Search tickets"), TicketQueue::Statuses, tr("No tickets yet"))),
      m_nothing(textLabel(QString(), QStringLiteral("MutedText")))
{
    m_nothing->setText(tr("Select or create a ticket."));
    // Built before the page is laid out because layOutPage takes the finished widget. render uses
    // widgets from both build functions, so it must not run before they have.
    m_detail = buildDetail();
    const CaseWidgets::PageParts parts =
        CaseWidgets::layOutPage(this, tr("Ticket management"), m_list, m_nothing, m_detail);
    parts.above->addWidget(m_error);
    m_composer = buildComposer();
    parts.foot->addWidget(m_composer);

    TicketQueue &queue = *m_queue;
    m_list->drive(queue);
    connect(&queue, &TicketQueue::changed, this, &TicketsView::render);
    // Shows the starting state, as no changed signal has reached the view yet.
    render();
}

QLineEdit *TicketsView::searchField() const
{
    return m_list->searchField();
}

// Creates the widgets that render fills for the selected ticket. The claim button needs no member,
// since nothing about it changes later.
QWidget *TicketsView::buildDetail()
{
    auto *detail = new QWidget;
    auto *layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_subject = textLabel(QString(), QStringLiteral("ServerName"));
    m_info = textLabel(QString(), QStringLiteral("MutedText"));
    layout->addWidget(m_subject);
    layout->addWidget(m_info);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_status = new ChoiceBox(TicketQueue::Statuses, tr("Status"));
    m_priority = new ChoiceBox(TicketQueue::Priorities, tr("Priority"));
    m_assigned = CaseWidgets::unwrappedLabel();
    auto *claim = styledButton(tr("Claim"), QStringLiteral("SecondaryButton"));
    controls->addWidget(m_status);
    controls->addWidget(m_priority);
    controls->addWidget(m_assigned);
    controls->addStretch();
    controls->addWidget(claim);
    layout->addLayout(controls);

    // Starts empty; renderMessages puts one block per message here.
    m_messages = new QVBoxLayout;
    m_messages->setSpacing(8);
    layout->addLayout(m_messages);
    m_audit = new AuditSection;
    layout->addWidget(m_audit);

    // activated fires when the user picks an entry, so showing a ticket's status or priority in
    // render sends no action.
    connect(m_status, &QComboBox::activated, m_queue,
            [this](int index) { m_queue->setStatus(m_status->itemText(index)); });
    connect(m_priority, &QComboBox::activated, m_queue,
            [this](int index) { m_queue->setPriority(m_priority->itemText(index)); });
    connect(claim, &QPushButton::clicked, m_queue, &TicketQueue::claim);
    return detail;
}

// Creates the answer area. Each input writes straight into the queue, which holds the draft; the
// widgets merely mirror it.
QWidget *TicketsView::buildComposer()
{
    auto *composer = new QWidget;
    auto *layout = new QVBoxLayout(composer);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    m_text = new QPlainTextEdit;
    m_text->setPlaceholderText(tr("Write a message..."));
    m_text->setAccessibleName(tr("Write a message..."));
    m_text->setTabChangesFocus(true);
    m_text->setFixedHeight(90);
    layout->addWidget(m_text);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *attach = styledButton(tr("Attach image"), QStringLiteral("SecondaryButton"),
                                Icons::icon(QStringLiteral("plus"), Theme::MainText));
    // Has no text yet: render names it after the attached file, so it serves as both the file's
    // label and the way to remove it.
    m_removeAttachment = styledButton(QString(), QStringLiteral("SecondaryButton"));
    m_internal = new QCheckBox(tr("Internal note"));
    m_internal->setAccessibleName(tr("Internal note"));
    m_submit = styledButton(tr("Submit"), QStringLiteral("PrimaryButton"),
                            Icons::icon(QStringLiteral("send"), Qt::white));
    row->addWidget(attach);
    row->addWidget(m_removeAttachment);
    row->addWidget(m_internal);
    row->addStretch();
    row->addWidget(m_submit);
    layout->addLayout(row);

    // Also fires when the text is set by code, hence the blocker in render.
    connect(m_text, &QPlainTextEdit::textChanged, m_queue, [this] { m_queue->setComposerText(m_text->toPlainText()); });
    connect(attach, &QPushButton::clicked, m_queue, &TicketQueue::chooseAttachment);
    connect(m_removeAttachment, &QPushButton::clicked, m_queue, &TicketQueue::removeAttachment);
    // toggled fires for setChecked as well as for clicks, so render has to block it too.
    connect(m_internal, &QCheckBox::toggled, m_queue, &TicketQueue::setInternal);
    connect(m_submit, &QPushButton::clicked, m_queue, &TicketQueue::submit);
    return composer;
}

void TicketsView::render()
{
    const TicketQueue &queue = *m_queue;
    m_error->setMessage(queue.errorText());
    // The entries are filtered but isEmpty looks at the whole queue, so the list can tell "no
    // tickets" from "no matches".
    m_list->show(queue.entries(), queue.selectedId(), queue.isEmpty());

    const TicketRecord *ticket = queue.selected();
    m_nothing->setVisible(!ticket);
    // Without a selected ticket the details are hidden and keep their old content, which is
    // written anew before they are shown for the next one.
    m_detail->setVisible(ticket);
    if (ticket) {
        m_subject->setText(ticket->subject);
        m_info->setText(queue.infoLine());
        CaseWidgets::showValue(m_status, ticket->status);
        CaseWidgets::showValue(m_priority, ticket->priority);
        m_assigned->setText(queue.assignedText());
        renderMessages(*ticket);
        m_audit->setLines(ticket->audit);
    }

    m_composer->setVisible(queue.showsComposer());
    // While the user types, the queue already holds the same text and nothing is set; setting it
    // would reset the cursor and the undo history. They differ when the queue changed the draft
    // itself, for example after another ticket was selected.
    if (m_text->toPlainText() != queue.composerText()) {
        const QSignalBlocker blocker(m_text);
        m_text->setPlainText(queue.composerText());
    }
    {
        // Without the blocker a changed mark would go back to the queue, which would emit changed
        // and start a second render inside this one.
        const QSignalBlocker blocker(m_internal);
        m_internal->setChecked(queue.isInternal());
    }
    const auto &attachment = queue.attachment();
    m_removeAttachment->setVisible(attachment.has_value());
    if (attachment) {
        // An attached "shot.png" reads "shot.png ×". The accessible name is set along with it so
        // that both name the same file.
        m_removeAttachment->setText(attachment->filename + QStringLiteral(" ×"));
        m_removeAttachment->setAccessibleName(m_removeAttachment->text());
    }
    m_submit->setEnabled(queue.canSubmit());
}

// Replaces all message blocks unless the same ticket is shown with equal messages. The comparison
// covers every field of each message, so a changed text or attachment is enough for a rebuild.
void TicketsView::renderMessages(const TicketRecord &ticket)
{
    if (ticket.id == m_shownId && ticket.messages == m_shownMessages)
        return;
    // Remembered as a copy, since the next call compares it with a ticket that may have been
    // loaded anew.
    m_shownId = ticket.id;
    m_shownMessages = ticket.messages;
    // takeAt hands over the layout item but does not delete the widget in it, so both are deleted
    // here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = m_messages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < ticket.messages.size(); ++i) {
        const TicketMessage &message = ticket.messages[i];
        auto *block = new QFrame;
        block->setObjectName(QStringLiteral("MessageBlock"));
        // A style sheet can match this property to set internal notes apart.
        block->setProperty("internal", message.internal);
        auto *layout = new QVBoxLayout(block);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(4);
        QLabel *heading = textLabel(QString(), QStringLiteral("SmallStrong"));
        heading->setText(TicketQueue::messageHeading(message));
        QLabel *text = textLabel(QString());
        text->setText(message.text);
        layout->addWidget(heading);
        layout->addWidget(text);
        if (message.attachment) {
            auto *link = styledButton(message.filename, QStringLiteral("LinkButton"));
            // The position is captured by value for each link. It fits the queue's list because a
            // change in the messages rebuilds the blocks, and saveAttachment checks the range
            // again.
            connect(link, &QPushButton::clicked, m_queue, [this, i] { m_queue->saveAttachment(i); });
            // Aligned left so that the link keeps its own width instead of filling the block.
            layout->addWidget(link, 0, Qt::AlignLeft);
        }
        // Adding the block to the layout also gives it a parent, which owns it until the next
        // rebuild.
        m_messages->addWidget(block);
    }
}
