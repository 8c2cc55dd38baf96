/*
 * Mirrors the moderation state held by the channel: edits and button presses go to the channel,
 * and render() copies its state back into the widgets. The dialog decides nothing itself, so
 * render() has to run after the channel's state changes.
 */
#include "ModerationDialog.h"

#include "AlertLine.h"
#include "ChatChannel.h"
#include "StyledButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ModerationDialog::ModerationDialog(ChatChannel &channel, QWidget *parent)
    : QDialog(parent), m_channel(channel)
{
    setObjectName(QStringLiteral("ModerationDialog"));
    setModal(true);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("CardTitle"));
    layout->addWidget(m_heading);

    m_quote = new QLabel;
    // Message text is written by users, so markup in it is shown literally.
    m_quote->setTextFormat(Qt::PlainText);
    m_quote->setWordWrap(true);
    m_quote->setObjectName(QStringLiteral("MutedText"));
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_quote);
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(100);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the quoted text out of the Tab order.
    scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scroll);

    auto *label = new QLabel(tr("Moderation reason"));
    layout->addWidget(label);
    m_reason = new QLineEdit;
    m_reason->setAccessibleName(tr("Moderation reason"));
    m_reason->setMaxLength(ChatChannel::MaxTextLength);
    label->setBuddy(m_reason);
    layout->addWidget(m_reason);
    // textEdited fires for typing but not for setText(), so the update in render() is not sent
    // back to the channel.
    connect(m_reason, &QLineEdit::textEdited, &m_channel, &ChatChannel::setModerationReason);
    connect(m_reason, &QLineEdit::returnPressed, &m_channel, &ChatChannel::submitModeration);

    m_error = new AlertLine;
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = styledButton(tr("Cancel"), QStringLiteral("SecondaryButton"));
    m_submit = styledButton(QString(), QStringLiteral("PrimaryButton"));
    connect(m_cancel, &QPushButton::clicked, &m_channel, &ChatChannel::closeModeration);
    connect(m_submit, &QPushButton::clicked, &m_channel, &ChatChannel::submitModeration);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_submit);
    layout->addLayout(buttons);
    m_reason->setFocus();
    render();
}

void ModerationDialog::render()
{
    const std::optional<ChatMessage> &target = m_channel.moderationTarget();
    // Without a target the widgets keep their last content.
    if (!target)
        return;
    const QString action = target->hidden ? tr("Restore message") : tr("Delete message");
    setWindowTitle(action);
    m_heading->setText(action);
    m_submit->setText(action);
    m_submit->setAccessibleName(action);
    m_quote->setText(target->text);
    // Setting equal text would still move the cursor to the end, which would disturb typing in the
    // middle of the reason.
    if (m_reason->text() != m_channel.moderationReason())
        m_reason->setText(m_channel.moderationReason());
    m_error->setMessage(m_channel.moderationError());
    // Cancelling is blocked during a request, in line with the refusal in reject().
    m_cancel->setEnabled(!m_channel.isModerating());
    m_submit->setEnabled(m_channel.canSubmitModeration());
}

// QDialog::reject() is not called, so Escape by itself leaves the dialog visible.
void ModerationDialog::reject()
{
    // Closing is the channel's decision: it refuses while the request runs.
    m_channel.closeModeration();
}
