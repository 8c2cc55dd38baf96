/*
 * Shows one chat channel and turns mouse, keyboard and scroll input into calls on ChatChannel,
 * which holds the state. The channel answers with signals; render, renderRows, follow and jump
 * then read it afresh and bring the widgets in line. Messages are remembered by key and looked up
 * in the model when a row is needed, since row numbers shift. Event filters on the composer, the
 * list and its viewport see input before those widgets do. The scroll bar reports its distance
 * from the end to the channel, whose stickToBottom decides whether new content is followed.
 */
#include "ChatChannelView.h"

#include "AlertLine.h"
#include "ChatAvatars.h"
#include "ChatMessageDelegate.h"
#include "ChatText.h"
#include "ElidedLabel.h"
#include "Icons.h"
#include "ModerationDialog.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int JumpAnimationMs = 250;

// The button shows only an icon, so the name serves as both tooltip and accessible name. It is
// returned without a parent; the layout that takes it supplies one.
QToolButton *actionButton(const QString &icon, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("SmallIconButton"));
    button->setIcon(Icons::icon(icon, Theme::MainText));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Joins a row into one line of text. A deleted reply by Ann to Bob gives her name, the time,
// "Deleted" and "replying to Bob", parted by commas, then a colon and the message.
QString rowText(const ChatRow &row)
{
    QString text = row.message.author + QLatin1String(", ") + row.time;
    if (row.message.hidden)
        text += QLatin1String(", ") + QCoreApplication::translate("ChatView", "Deleted");
    if (row.message.reply)
        text += QLatin1String(", ") + QCoreApplication::translate("ChatView", "replying to %1").arg(row.message.reply->author);
    return text + QLatin1String(": ") + row.message.text;
}

// Smooth scrolling only where the desktop has its animations on.
bool reducedMotion()
{
    return !QApplication::isEffectEnabled(Qt::UI_General);
}

} // namespace

ChatChannelView::ChatChannelView(const ViewContext &context, const QString &channel, const QString &label,
                                 QWidget *parent)
    : QWidget(parent), m_channel(new ChatChannel(context, channel, this))
{
    // The first function gives the identity by which rowOf finds a message again after an update,
    // the second its text form.
    m_model = new KeyedListModel<ChatRow>({[](const ChatRow &row) { return row.key; }, rowText}, this);
    // The delegate gets rows and pictures through these callbacks, so it needs to know neither the
    // model nor the channel.
    m_delegate = new ChatMessageDelegate([this](int row) -> const ChatRow & { return m_model->item(row); },
                                         [this](const QString &id) { return m_channel->avatars().picture(id); }, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("ChatList"));
    m_list->setAccessibleName(label);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Scrolling per pixel makes the bar's values pixels, the unit that ChatChannel::scrolled
    // expects.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    // Nothing is ever selected; the current index alone marks the row the keyboard works on.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, move events come only while a button is held, and the row actions could
    // not follow the pointer.
    m_list->setMouseTracking(true);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    // Mouse and tooltip events go to the viewport, keys and focus changes to the list itself, so
    // both are watched.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);

    m_empty = new QLabel(m_list);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setObjectName(QStringLiteral("MutedText"));
    // The label covers the whole list, so it must let clicks and the wheel through.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_actions = buildActions();
    m_latest = styledButton(tr("Latest messages"), QStringLiteral("SecondaryButton"),
                            Icons::icon(QStringLiteral("arrow-down"), Theme::MainText));
    // Lies over the list outside any layout; placeFloating gives it its place and render its
    // visibility.
    m_latest->setParent(m_list);
    connect(m_latest, &QPushButton::clicked, m_channel, &ChatChannel::showLatest);

    layout->addWidget(buildComposer());

    m_scrollAnimation = new QPropertyAnimation(m_list->verticalScrollBar(), "value", this);
    m_scrollAnimation->setDuration(JumpAnimationMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);

    QScrollBar *bar = m_list->verticalScrollBar();
    // With a maximum of 1200 and a value of 1150, the end lies 50 pixels below the visible area.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { m_channel->scrolled(bar->maximum() - bar->value()); });
    // A new layout or size moves the end, not the reader: a list that follows stays at it.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        // Moving the bar emits valueChanged, so the channel also hears that the distance is now 0.
        if (m_channel->stickToBottom())
            bar->setValue(bar->maximum());
        else
            m_channel->scrolled(bar->maximum() - bar->value());
    });
    // setModel creates the selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &ChatChannelView::renderActions);

    connect(m_channel, &ChatChannel::changed, this, &ChatChannelView::render);
    connect(m_channel, &ChatChannel::rowsChanged, this, &ChatChannelView::renderRows);
    connect(m_channel, &ChatChannel::contentChanged, this, &ChatChannelView::follow);
    connect(m_channel, &ChatChannel::jumpRequested, this, &ChatChannelView::jump);
    connect(m_channel, &ChatChannel::composerFocusWanted, this, [this] { m_composer->setFocus(); });
    connect(m_channel, &ChatChannel::moderationClosed, this, &ChatChannelView::returnFocusAfterModeration);
    // Rows hold only an avatar id, so a new picture needs a repaint but no change to the model.
    connect(&m_channel->avatars(), &ChatAvatars::changed, this, [this] {
        m_delegate->picturesChanged();
        m_list->viewport()->update();
    });
    // Reads the list, the action frame and the composer's widgets, so it must come after all of
    // them are built.
    render();
    fitComposer();
}

// One frame serves all rows. It is a child of the viewport, so its position uses the same
// coordinates as visualRect, and renderActions can lay it over a message.
QWidget *ChatChannelView::buildActions()
{
    auto *actions = new QFrame(m_list->viewport());
    actions->setObjectName(QStringLiteral("ChatActions"));
    actions->setStyleSheet(QStringLiteral("QFrame#ChatActions { background: #1d222b; border: 1px solid #2c323d; border-radius: 6px; }"));
    auto *layout = new QHBoxLayout(actions);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    m_reply = actionButton(QStringLiteral("reply"), tr("Reply"));
    m_heart = actionButton(QStringLiteral("heart"), tr("Heart reaction"));
    m_heart->setCheckable(true);
    m_heart->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_moderate = actionButton(QStringLiteral("trash"), tr("Delete message"));
    for (QToolButton *button : {m_reply, m_heart, m_moderate})
        layout->addWidget(button);
    // The key is asked for at the click, because the same button stands for whichever message the
    // frame is on.
    connect(m_reply, &QToolButton::clicked, this, [this] { m_channel->reply(actionKey()); });
    connect(m_heart, &QToolButton::clicked, this, [this] {
        m_channel->heart(actionKey());
        // The click has already toggled the checkable button. Drawing the actions again sets it to
        // what the row says, even if the channel changed nothing.
        renderActions();
    });
    connect(m_moderate, &QToolButton::clicked, this, [this] {
        // Kept before the dialog opens, because hover and focus may be elsewhere by the time
        // returnFocusAfterModeration needs the message.
        m_moderatedKey = actionKey();
        m_channel->openModeration(m_moderatedKey);
    });
    actions->hide();
    return actions;
}

// Builds the part below the list: error line, reply bar, input with send button, then hint and
// counter. The widget has no parent until the constructor adds it to the layout; render fills in
// the changing texts.
QWidget *ChatChannelView::buildComposer()
{
    auto *composer = new QWidget;
    auto *column = new QVBoxLayout(composer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_error = new AlertLine;
    column->addWidget(m_error);

    m_replyBar = new QFrame;
    m_replyBar->setObjectName(QStringLiteral("ReplyBar"));
    auto *bar = new QHBoxLayout(m_replyBar);
    bar->setContentsMargins(8, 4, 4, 4);
    auto *arrow = new QLabel;
    arrow->setPixmap(Icons::pixmap(QStringLiteral("reply"), 14, Theme::Muted, devicePixelRatioF()));
    bar->addWidget(arrow, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_replyAuthor = new QLabel;
    m_replyAuthor->setTextFormat(Qt::RichText);
    m_replyText = new ElidedLabel;
    m_replyText->setObjectName(QStringLiteral("MutedText"));
    texts->addWidget(m_replyAuthor);
    texts->addWidget(m_replyText);
    bar->addLayout(texts, 1);
    auto *cancel = actionButton(QStringLiteral("cross"), tr("Cancel reply"));
    connect(cancel, &QToolButton::clicked, m_channel, &ChatChannel::cancelReply);
    bar->addWidget(cancel, 0, Qt::AlignTop);
    column->addWidget(m_replyBar);

    auto *row = new QHBoxLayout;
    m_composer = new QPlainTextEdit;
    m_composer->setObjectName(QStringLiteral("Composer"));
    m_composer->setPlaceholderText(tr("Write a message…"));
    m_composer->setAccessibleName(tr("Write a message…"));
    // Tab leaves the field instead of inserting a tab character.
    m_composer->setTabChangesFocus(true);
    m_composer->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_composer->installEventFilter(this);
    connect(m_composer, &QPlainTextEdit::textChanged, this, [this] {
        // After a refusal the field holds text the channel does not have; render sees the
        // difference and puts the old draft back. A 501st character thus disappears and the 500
        // before it stay, with the cursor at the end.
        if (!m_channel->setDraft(m_composer->toPlainText()))
            render();
    });
    row->addWidget(m_composer, 1);
    m_send = actionButton(QStringLiteral("arrow-up"), tr("Send"));
    // Replaces the name set by actionButton, so that the selectors below match this button.
    m_send->setObjectName(QStringLiteral("SendButton"));
    m_send->setFixedSize(36, 36);
    m_send->setStyleSheet(QStringLiteral("QToolButton#SendButton { background: #3869a9; border-radius: 18px; }"
                                         " QToolButton#SendButton:disabled { background: #2b3f5c; }"));
    connect(m_send, &QToolButton::clicked, m_channel, &ChatChannel::send);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    column->addLayout(row);

    auto *hints = new QHBoxLayout;
    auto *hint = new QLabel(tr("Send with Enter · Shift + Enter for a new line"));
    hint->setObjectName(QStringLiteral("SmallMuted"));
    hints->addWidget(hint);
    hints->addStretch();
    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("SmallMuted"));
    hints->addWidget(m_counter);
    column->addLayout(hints);
    return composer;
}

// Brings everything but the rows in line with the channel. It relies on no earlier call and may
// run as often as signals come.
void ChatChannelView::render()
{
    const ChatChannel &channel = *m_channel;
    // Asks the model, not the channel, so the label agrees with what the list shows. A channel
    // that goes offline with rows loaded keeps showing them, because the status text is visible
    // only over an empty list.
    const bool empty = m_model->rowCount() == 0;
    switch (channel.status()) {
    case ChatChannel::Status::Loading: m_empty->setText(tr("Loading…")); break;
    case ChatChannel::Status::Offline: m_empty->setText(tr("Chat could not be loaded.")); break;
    case ChatChannel::Status::Live: m_empty->setText(tr("No messages yet.")); break;
    }
    m_empty->setAccessibleName(m_empty->text());
    m_empty->setVisible(empty);
    m_latest->setVisible(!channel.atBottom() && !empty);

    m_error->setMessage(channel.composerError());
    const std::optional<ChatMessage> &target = channel.replyTarget();
    m_replyBar->setVisible(target.has_value());
    if (target) {
        // The label reads rich text, so the name is escaped; otherwise markup in it would be
        // formatted instead of shown.
        m_replyAuthor->setText(tr("Replying to <b>%1</b>").arg(target->author.toHtmlEscaped()));
        // Replacing works in place, hence the copy. A line break becomes a space, so the quote
        // fits on one line.
        QString oneLine = target->text;
        m_replyText->setText(oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    // Written only when it differs, as setPlainText resets the cursor and the undo history. During
    // normal typing both are equal and the field is left alone.
    if (m_composer->toPlainText() != channel.draft()) {
        // Otherwise textChanged would hand this text straight back to setDraft.
        const QSignalBlocker blocker(m_composer);
        m_composer->setPlainText(channel.draft());
        m_composer->moveCursor(QTextCursor::End);
    }
    m_send->setEnabled(channel.canSend());
    // Reads "12/500" for a draft of 12 characters and nothing for an empty one.
    m_counter->setText(channel.draft().isEmpty()
                           ? QString()
                           : QStringLiteral("%1/%2").arg(channel.draft().size()).arg(ChatChannel::MaxTextLength));

    // The dialog exists just as long as the channel has a moderation target. open() returns at
    // once, so rendering goes on.
    if (channel.moderationTarget() && !m_dialog) {
        m_dialog = new ModerationDialog(*m_channel, this);
        m_dialog->open();
    }
    if (m_dialog) {
        // Closing may come from inside the dialog's own handlers.
        if (!channel.moderationTarget()) {
            m_dialog->hide();
            m_dialog->deleteLater();
            // The object lives on until the event loop deletes it. Clearing the pointer now lets a
            // new target get a new dialog in the meantime.
            m_dialog = nullptr;
        } else {
            m_dialog->render();
        }
    }
    renderActions();
    placeFloating();
}

void ChatChannelView::renderRows()
{
    // The model comes first: render asks it for the row count, and the actions look up their row
    // in it.
    m_model->setItems(m_channel->rows());
    render();
}

// Tells which message the action buttons apply to, empty for none. The hovered message wins over
// the keyboard's current row; a hovered key whose message has left the list is passed over.
QString ChatChannelView::actionKey() const
{
    if (!m_hoverKey.isEmpty() && m_model->rowOf(m_hoverKey) >= 0)
        return m_hoverKey;
    // Focus on one of the buttons counts as well, or tabbing from the list into the frame would
    // hide it.
    const bool focused = m_list->hasFocus() || m_actions->isAncestorOf(QApplication::focusWidget());
    const QModelIndex current = m_list->currentIndex();
    return focused && current.isValid() ? m_model->item(current.row()).key : QString();
}

// Moves the shared action frame to the message that actionKey names and sets its buttons to that
// row's state, or hides it when there is nothing to offer.
void ChatChannelView::renderActions()
{
    const QString key = actionKey();
    const int row = key.isEmpty() ? -1 : m_model->rowOf(key);
    if (row < 0) {
        m_actions->hide();
        return;
    }
    const ChatRow &item = m_model->item(row);
    // A deleted message takes no replies or hearts, but a moderator still gets the button to
    // restore it.
    const bool interact = m_channel->mayInteract() && !item.message.hidden;
    m_reply->setVisible(interact);
    m_heart->setVisible(interact);
    // setChecked does not emit clicked, so no heart request starts from here.
    m_heart->setChecked(item.hearted);
    m_heart->setEnabled(!item.heartBusy);
    m_heart->setIcon(Icons::icon(item.hearted ? QStringLiteral("heart-filled") : QStringLiteral("heart"),
                                 QColor(0xf0, 0x7a, 0x9a)));
    m_heart->setText(item.hearts > 0 ? ChatText::count(item.hearts) : QString());
    m_moderate->setVisible(m_channel->mayModerate());
    const QString moderation = item.message.hidden ? tr("Restore message") : tr("Delete message");
    m_moderate->setIcon(Icons::icon(item.message.hidden ? QStringLiteral("restore") : QStringLiteral("trash"), Theme::MainText));
    m_moderate->setToolTip(moderation);
    m_moderate->setAccessibleName(moderation);
    // With all three buttons hidden, an empty frame would be left over the message.
    if (!interact && !m_channel->mayModerate()) {
        m_actions->hide();
        return;
    }
    // The width depends on which buttons are visible and on the heart count, so it is settled
    // before the frame is aligned right. A message ending at 600 and a frame 90 wide give x = 502.
    m_actions->adjustSize();
    const QRect rect = m_delegate->messageRect(m_list->visualRect(m_model->index(row)), item);
    m_actions->move(rect.right() - m_actions->width() - 8, rect.top() + 4);
    m_actions->show();
    m_actions->raise();
}

// The composer is fitted first, as its height decides how much room the list has. A reader who has
// scrolled away is left where they are.
void ChatChannelView::follow()
{
    fitComposer();
    if (!m_channel->stickToBottom())
        return;
    // A jump still running would pull the list away from the end again.
    m_scrollAnimation->stop();
    // Lays out new rows now, so that the end scrolled to includes them.
    m_list->doItemsLayout();
    m_list->scrollToBottom();
}

// Sets the height from the number of lines, with ComposerMaxPx as the limit. At 18 pixels a line
// and 10 around the text, three lines give 64; eight would give 154 and are cut to 142, where the
// field scrolls.
void ChatChannelView::fitComposer()
{
    const QFontMetrics metrics(m_composer->font());
    // A plain text document gives its height in lines, not pixels, with wrapped lines counted.
    const int lines = qMax(1, int(m_composer->document()->size().height()));
    const int chrome = int(2 * m_composer->document()->documentMargin()) + 2 * m_composer->frameWidth()
        + m_composer->contentsMargins().top() + m_composer->contentsMargins().bottom();
    m_composer->setFixedHeight(qMin(ComposerMaxPx, lines * metrics.lineSpacing() + chrome));
}

// Centres a message and makes it current; an unknown key does nothing.
void ChatChannelView::jump(const QString &key)
{
    const int row = m_model->rowOf(key);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row);
    QScrollBar *bar = m_list->verticalScrollBar();
    m_scrollAnimation->stop();
    const int from = bar->value();
    // The list finds the target by really scrolling there. To animate, the bar is then set back
    // and run from the old value to the new one, say from 900 to 300; without animation the list
    // is already in place.
    m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    const int to = bar->value();
    if (!reducedMotion() && from != to) {
        bar->setValue(from);
        m_scrollAnimation->setStartValue(from);
        m_scrollAnimation->setEndValue(to);
        m_scrollAnimation->start();
    }
    // The focus moves without a scroll of its own.
    m_list->setAutoScroll(false);
    m_list->setCurrentIndex(index);
    m_list->setAutoScroll(true);
    m_list->setFocus();
}

// Puts the focus back on the moderation button of the message the dialog was about. If that
// message has left the list, the focus is not touched.
void ChatChannelView::returnFocusAfterModeration()
{
    const int row = m_model->rowOf(m_moderatedKey);
    if (row < 0)
        return;
    // With auto-scroll on, changing the current row would move the list under the reader.
    m_list->setAutoScroll(false);
    m_list->setCurrentIndex(m_model->index(row));
    m_list->setAutoScroll(true);
    // Makes actionKey name this message although the list has no focus. The frame has to be shown
    // on it before its button can take the focus.
    m_hoverKey = m_moderatedKey;
    renderActions();
    m_moderate->setFocus();
}

// The empty label and the "Latest messages" button are in no layout, so they must be placed again
// whenever the list's size or the button's visibility changes.
void ChatChannelView::placeFloating()
{
    m_empty->setGeometry(m_list->rect());
    m_latest->adjustSize();
    m_latest->move(m_list->width() - m_latest->width() - 16, m_list->height() - m_latest->height() - 12);
    m_latest->raise();
}

void ChatChannelView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloating();
}

// Returns true for a key that is used up here; any other goes on to the text field.
bool ChatChannelView::composerKey(QKeyEvent *event)
{
    // A key that belongs to an input method's composition is the input method's.
    if (m_composing || event->nativeVirtualKey() == 229)
        return false;
    // Escape without an open reply is left to others.
    if (event->key() == Qt::Key_Escape && m_channel->replyTarget()) {
        m_channel->cancelReply();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier)
            m_composer->insertPlainText(QStringLiteral("\n"));
        else
            m_channel->send();
        // Used up in both cases, so the field does not add a line break of its own.
        return true;
    }
    return false;
}

// Handles the viewport's pointer events in viewport coordinates, which visualRect and quoteRect
// share. Returning true keeps an event from the list.
bool ChatChannelView::listEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        const QString key = index.isValid() ? m_model->item(index.row()).key : QString();
        // Moves within one message change nothing, so the actions are drawn again only when the
        // message differs.
        if (key != m_hoverKey) {
            m_hoverKey = key;
            renderActions();
        }
        return false;
    }
    case QEvent::Leave:
        // While the pointer is on the frame its message stays hovered, or the buttons would vanish
        // before they could be clicked.
        if (!m_actions->underMouse()) {
            m_hoverKey.clear();
            renderActions();
        }
        return false;
    case QEvent::MouseButtonRelease: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid())
            return false;
        const ChatRow &row = m_model->item(index.row());
        // quoteJumps is tested first: it says that the quoted original is in the list, and only
        // then may the reply be read.
        if (row.quoteJumps && m_delegate->quoteRect(m_list->visualRect(index), row, m_list->font()).contains(pos)) {
            m_channel->jumpTo(ChatMessage::keyOf(row.message.reply->id));
            return true;
        }
        return false;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_list->indexAt(help->pos());
        if (index.isValid()) {
            const ChatRow &row = m_model->item(index.row());
            if (row.quoteJumps && m_delegate->quoteRect(m_list->visualRect(index), row, m_list->font()).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), tr("Go to original message"), m_list);
                return true;
            }
        }
        // Away from a quote an open tip is closed, and the event is used up so that the list shows
        // none of its own.
        QToolTip::hideText();
        return true;
    }
    default:
        return false;
    }
}

bool ChatChannelView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_composer) {
        // Uncommitted text means a composition is running; an event without any ends it, and Enter
        // sends again.
        if (event->type() == QEvent::InputMethod)
            m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        if (event->type() == QEvent::KeyPress)
            return composerKey(static_cast<QKeyEvent *>(event));
        return false;
    }
    if (watched == m_list->viewport()) {
        // This filter runs before the list handles the resize, so the delegate knows the new width
        // when the rows are laid out.
        if (event->type() == QEvent::Resize)
            m_delegate->setWidth(m_list->viewport()->width());
        return listEvent(event);
    }
    if (watched == m_list) {
        // The list also changes size when the composer grows, while the view itself keeps its own.
        if (event->type() == QEvent::Resize)
            placeFloating();
        // Without a hovered message the actions depend on the focus, so they are checked at each
        // change.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            renderActions();
        if (event->type() == QEvent::KeyPress) {
            const auto key = static_cast<QKeyEvent *>(event)->key();
            const QModelIndex current = m_list->currentIndex();
            // The keyboard's way to a quoted message, matching a click on the quote. On a row
            // without a jump, Enter goes on to the list.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
                const ChatRow &row = m_model->item(current.row());
                if (row.quoteJumps) {
                    m_channel->jumpTo(ChatMessage::keyOf(row.message.reply->id));
                    return true;
                }
            }
        }
    }
    return false;
}
