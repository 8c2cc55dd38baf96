/*
 * Holds the channel, the widgets that show it and the little state the channel does not know: the
 * hovered message, the one last opened for moderation and a running composition. Both messages are
 * kept by key, as rows shift when the list changes. The widgets are made once in the constructor,
 * while the dialog comes and goes with the channel's moderation target.
 */
#pragma once

#include "ChatChannel.h"
#include "KeyedListModel.h"

#include <QPointer>
#include <QWidget>

class AlertLine;
class ChatMessageDelegate;
class ElidedLabel;
class ModerationDialog;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPropertyAnimation;
class QPushButton;
class QToolButton;

// One channel on screen: the message list with its row actions, "Latest messages", the
// composer with the reply bar, and the moderation dialog. Built anew for every channel.
class ChatChannelView : public QWidget
{
    Q_OBJECT
public:
    // The most that fitComposer gives the text field; longer text scrolls inside it.
    static constexpr int ComposerMaxPx = 142;

    ChatChannelView(const ViewContext &context, const QString &channel, const QString &label, QWidget *parent = nullptr);

    ChatChannel &channel() const { return *m_channel; }
    QListView *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildActions();
    QWidget *buildComposer();
    void render();
    void renderRows();
    void renderActions();
    void follow();
    void fitComposer();
    void jump(const QString &key);
    void returnFocusAfterModeration();
    void placeFloating();
    bool composerKey(QKeyEvent *event);
    bool listEvent(QEvent *event);
    QString actionKey() const;

    ChatChannel *m_channel;
    KeyedListModel<ChatRow> *m_model;
    ChatMessageDelegate *m_delegate;
    QListView *m_list;
    QLabel *m_empty;
    QWidget *m_actions;
    QToolButton *m_reply;
    QToolButton *m_heart;
    QToolButton *m_moderate;
    QPushButton *m_latest;
    AlertLine *m_error;
    QWidget *m_replyBar;
    QLabel *m_replyAuthor;
    ElidedLabel *m_replyText;
    QPlainTextEdit *m_composer;
    QToolButton *m_send;
    QLabel *m_counter;
    // Also becomes null by itself when the dialog is deleted.
    QPointer<ModerationDialog> m_dialog;
    QPropertyAnimation *m_scrollAnimation;
    // Empty when the pointer is on no message. Its message may have left the list, which actionKey
    // checks.
    QString m_hoverKey;
    QString m_moderatedKey;   // whose moderation button gets the focus back
    bool m_composing = false;
};
