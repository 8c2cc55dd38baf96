#pragma once

#include "ApiClient.h"
#include "ChatMessage.h"
#include "ViewContext.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimeZone>

#include <functional>
#include <optional>

class ChatAvatars;
class ClockTimer;
class PolledLoad;
class RealtimeSocket;

// One message as the list shows it: the record with everything derived from it.
struct ChatRow
{
    ChatMessage message;
    QString key;
    QString time;             // en-GB short date and time
    QString daySeparator;     // the long date when a new day starts here, else empty
    QString initial;
    bool hearted = false;     // as displayed: the pending state while a request runs
    qint64 hearts = 0;
    bool heartBusy = false;
    bool quoteJumps = false;  // the quoted original is in the list
    bool highlighted = false;

    bool operator==(const ChatRow &) const = default;
};

// One channel of the chat page, from its first load to its end: the messages from polls
// and socket pushes, the composer, replies, hearts and moderation. Switching the channel
// makes a new one.
class ChatChannel : public QObject
{
    Q_OBJECT
public:
    enum class Status { Loading, Live, Offline };

    static constexpr int PollMs = 10000;
    static constexpr int LoadTimeoutMs = 7000;
    static constexpr int PostTimeoutMs = 8000;
    static constexpr int ReconnectMs = 2500;
    static constexpr int HighlightMs = 1800;
    static constexpr int MaxTextLength = 500;
    static constexpr int FollowDistancePx = 48;

    ChatChannel(const ViewContext &context, const QString &channel, QObject *parent = nullptr);
    ~ChatChannel() override;

    QString channel() const { return m_channel; }
    Status status() const;
    const QList<ChatMessage> &messages() const { return m_messages; }
    QList<ChatRow> rows() const;
    bool mayModerate() const { return m_mayModerate; }
    bool mayInteract() const { return m_mayInteract; }
    const ChatAvatars &avatars() const { return *m_avatars; }

    QString draft() const { return m_draft; }
    const std::optional<ChatMessage> &replyTarget() const { return m_replyTarget; }
    QString errorText() const { return m_errorText; }
    // The composer's error line; the moderation failure shows in the dialog only.
    QString composerError() const { return m_errorInDialog ? QString() : m_errorText; }
    QString moderationError() const { return m_errorInDialog ? m_errorText : QString(); }
    bool isSending() const { return m_sending; }
    bool canSend() const;
    bool stickToBottom() const { return m_stickToBottom; }
    bool atBottom() const { return m_atBottom; }
    QString highlighted() const { return m_highlighted; }

    const std::optional<ChatMessage> &moderationTarget() const { return m_moderationTarget; }
    QString moderationReason() const { return m_moderationReason; }
    bool isModerating() const { return m_moderating; }
    bool canSubmitModeration() const;

    // The text is refused, and the draft kept, beyond MaxTextLength.
    bool setDraft(const QString &text);
    void send();
    void reply(const QString &key);
    void cancelReply();
    void heart(const QString &key);
    void openModeration(const QString &key);
    bool setModerationReason(const QString &text);
    void submitModeration();
    // Cancel or Escape: ignored while the request runs.
    void closeModeration();
    void jumpTo(const QString &key);
    // The list was scrolled: how far its content's end lies below the visible area.
    void scrolled(int distanceToEndPx);
    void showLatest();

Q_SIGNALS:
    void changed();
    // What rows() gives changed: messages, hearts, the highlight.
    void rowsChanged();
    // The draft, the reply target or the messages changed: fit the composer, then follow.
    void contentChanged();
    // Scroll the message to the centre and give it the focus.
    void jumpRequested(const QString &key);
    void composerFocusWanted();
    void moderationClosed();

private:
    static QList<ChatRow> baseRows(const QList<ChatMessage> &messages, const QSet<QString> &keys, const QTimeZone &zone);
    void refresh(bool forced);
    bool apply(const QJsonValue &body);
    void connectSocket();
    void afterRefresh(std::function<void()> then);
    ApiRequest post(const QJsonObject &body) const;
    const ChatMessage *find(const QString &key) const;
    void setError(const QString &text, bool inDialog = false);

    ViewContext m_context;
    QString m_channel;
    PolledLoad *m_load;
    ChatAvatars *m_avatars;
    RealtimeSocket *m_socket = nullptr;
    ClockTimer *m_reconnect;
    ClockTimer *m_highlightEnd;
    QList<std::function<void()>> m_afterRefresh;

    QList<ChatMessage> m_messages;
    QList<ChatRow> m_rowBase;   // the rows as loaded, before pending hearts and the highlight
    QSet<QString> m_keys;
    bool m_mayModerate = false;
    bool m_mayInteract = false;
    QString m_draft;
    std::optional<ChatMessage> m_replyTarget;
    QString m_errorText;
    bool m_errorInDialog = false;
    bool m_sending = false;
    QHash<QString, bool> m_pendingHearts;
    QString m_highlighted;
    bool m_stickToBottom = true;
    bool m_atBottom = true;
    std::optional<ChatMessage> m_moderationTarget;
    QString m_moderationReason;
    bool m_moderating = false;
};
