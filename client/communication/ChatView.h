#pragma once

#include "ViewContext.h"

#include <QWidget>

class ChatChannelView;
class QLabel;
class QToolButton;

// The Chat page: the heading with the channel switch and the status, and the current
// channel, made anew (with its socket) on every switch.
class ChatView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatView(const ViewContext &context, QWidget *parent = nullptr);

    ChatChannelView *channelView() const { return m_channelView; }
    void showChannel(const QString &channel);

private:
    void renderStatus();

    ViewContext m_context;
    QToolButton *m_team;
    QToolButton *m_public;
    QLabel *m_dot;
    QLabel *m_status;
    ChatChannelView *m_channelView = nullptr;
};
