/*
 * Builds the page frame once and swaps the channel view beneath it. A click on a channel button
 * leads to showChannel(), which replaces the view, sets both buttons and subscribes to the new
 * channel's changes. Those changes run renderStatus(), which reads the state afresh from the
 * current channel.
 */
#include "ChatView.h"

#include "ChatChannelView.h"
#include "Icons.h"
#include "Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button has no parent yet; adding it to the switch layout gives it one. The object name ties
// it to the style sheet of the page.
QToolButton *channelButton(const QString &text)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("ChannelButton"));
    button->setText(text);
    button->setAccessibleName(text);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ChatView::ChatView(const ViewContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("ChatView"));
    setStyleSheet(QStringLiteral(
        "QToolButton#ChannelButton { padding: 5px 12px; border: 1px solid #2c323d; border-radius: 6px; color: #e4e7ed; }"
        " QToolButton#ChannelButton:checked { background: #253247; border-color: #35455d; color: #b6d0f8; }"
        " QListView#ChatList { background: #101217; border: 1px solid #282c35; border-radius: 8px; }"
        " QFrame#ReplyBar { background: #1b1f27; border-left: 3px solid #7fb2ff; border-radius: 4px; }"
        // The text colour also gives the placeholder its colour, which is the box's only label.
        " QPlainTextEdit#Composer { background: #15181e; color: #e4e7ed; border: 1px solid #2c323d; border-radius: 8px; padding: 4px; }"
        " QDialog#ModerationDialog QLineEdit { background: #15181e; color: #e4e7ed; border: 1px solid #2c323d; border-radius: 6px; padding: 4px 6px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("chat"), 20, Theme::MainText, devicePixelRatioF()));
    header->addWidget(icon);
    auto *heading = new QLabel(tr("Chat"));
    heading->setObjectName(QStringLiteral("PageTitle"));
    header->addWidget(heading);
    header->addSpacing(12);

    auto *channels = new QWidget;
    channels->setAccessibleName(tr("Chat channel"));
    auto *switchLayout = new QHBoxLayout(channels);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(4);
    m_team = channelButton(tr("Team chat"));
    m_public = channelButton(tr("Global chat"));
    // Exclusive grouping keeps a click on the checked button from unchecking it, so one channel
    // remains marked.
    auto *group = new QButtonGroup(channels);
    group->setExclusive(true);
    for (QToolButton *button : {m_team, m_public}) {
        group->addButton(button);
        switchLayout->addWidget(button);
    }
    // The clicked signal is not emitted by setChecked(), so showChannel() can set the buttons
    // without calling itself again.
    connect(m_team, &QToolButton::clicked, this, [this] { showChannel(QStringLiteral("team")); });
    connect(m_public, &QToolButton::clicked, this, [this] { showChannel(QStringLiteral("public")); });
    header->addWidget(channels);
    header->addStretch();

    m_dot = new QLabel;
    m_dot->setFixedSize(8, 8);
    header->addWidget(m_dot);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("MutedText"));
    m_status->setAccessibleDescription(tr("Status"));
    header->addWidget(m_status);
    layout->addLayout(header);

    // Comes last because showChannel() adds to the page layout and renderStatus() writes to the
    // dot and the status label, which must exist by then.
    showChannel(QStringLiteral("team"));
}

void ChatView::showChannel(const QString &channel)
{
    // Choosing the current channel again changes nothing, so a draft being written there is kept.
    if (m_channelView && m_channelView->channel().channel() == channel)
        return;
    // Nothing of the old channel survives the switch: its messages, draft, dialog, socket.
    delete m_channelView;
    // Any name other than "team" gets the global title and button, while the name itself is passed
    // on unchanged.
    const bool team = channel == QLatin1String("team");
    m_channelView = new ChatChannelView(m_context, channel, team ? tr("Team chat") : tr("Global chat"));
    layout()->addWidget(m_channelView);
    m_team->setChecked(team);
    m_public->setChecked(!team);
    // The signal reports later changes, so the initial state is rendered directly afterwards. The
    // connection to the previous channel ends when that channel is destroyed.
    connect(&m_channelView->channel(), &ChatChannel::changed, this, &ChatView::renderStatus);
    renderStatus();
}

// Needs a current channel view. States other than live and loading read as reconnecting, and the
// dot has one colour for live and another for the rest. Its radius of 4 on an 8 px label makes it
// round.
void ChatView::renderStatus()
{
    const ChatChannel::Status status = m_channelView->channel().status();
    const bool live = status == ChatChannel::Status::Live;
    m_status->setText(live ? tr("Live") : status == ChatChannel::Status::Loading ? tr("Loading…") : tr("Reconnecting…"));
    m_status->setAccessibleName(m_status->text());
    m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                             .arg((live ? Theme::Connected : Theme::Amber).name()));
}
