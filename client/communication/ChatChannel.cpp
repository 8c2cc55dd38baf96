/*
 * Keeps one chat channel up to date and carries out what is done in it: sending, replying, hearts
 * and moderation. Messages come from a polled load, and the realtime socket merely prompts an
 * earlier one. apply() turns an answer into messages and base rows, and rows() lays the pending
 * hearts and the highlight over them. Actions are posted without reading the answer; a following
 * load shows their effect, and work left with afterRefresh() runs when that load reports.
 */
#include "ChatChannel.h"

#include "ChatAvatars.h"
#include "ChatText.h"
#include "Clock.h"
#include "JsonRead.h"
#include "PolledValue.h"
#include "RealtimeSocket.h"
#include "StaffSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

ChatChannel::ChatChannel(const ViewContext &context, const QString &channel, QObject *parent)
    : QObject(parent), m_context(context), m_channel(channel), m_avatars(new ChatAvatars(m_context, this)),
      m_reconnect(context.clock.createTimer(this)), m_highlightEnd(context.clock.createTimer(this))
{
    PolledLoad::Rules rules;
    rules.loop = {PollMs, PeriodicRefresh::Overlap::SkipWhileRunning, PeriodicRefresh::Leaving::Cancel};
    rules.onFailure = PolledLoad::OnFailure::KeepData;
    // The status says it; the text itself is only shown by an empty list.
    rules.failureText = [](const Failure &) { return tr("Chat could not be loaded."); };
    rules.apply = [this](const QJsonValue &body) { return apply(body); };
    m_load = new PolledLoad(
        m_context.clock,
        [this] {
            ApiRequest request;
            request.path = QStringLiteral("/communication?channel=") + m_channel;
            request.token = m_context.session.token();
            request.timeoutMs = LoadTimeoutMs;
            return request;
        },
        m_context.api, rules, this);
    connect(m_load, &PolledLoad::changed, this, [this] {
        // The list is taken out first, so a callback that calls afterRefresh() again waits for the
        // next load. The callbacks run before the signals, so listeners already see a finished
        // send or a settled heart.
        const auto waiting = std::exchange(m_afterRefresh, {});
        for (const auto &then : waiting)
            then();
        Q_EMIT changed();
        const bool loaded = m_load->errorText().isEmpty();
        // After a failed load the messages are the same, but a callback may have settled a heart,
        // so the rows are announced then too.
        if (loaded || !waiting.isEmpty())
            Q_EMIT rowsChanged();
        if (loaded)
            Q_EMIT contentChanged();
    });
    connect(m_avatars, &ChatAvatars::changed, this, &ChatChannel::rowsChanged);

    m_reconnect->setSingleShot(true);
    connect(m_reconnect, &ClockTimer::timeout, this, &ChatChannel::connectSocket);
    m_highlightEnd->setSingleShot(true);
    connect(m_highlightEnd, &ClockTimer::timeout, this, [this] {
        m_highlighted.clear();
        Q_EMIT rowsChanged();
    });

    // The load does not wait for the socket, so messages can appear while the connection is still
    // being made or keeps failing.
    m_load->start();
    connectSocket();
}

ChatChannel::~ChatChannel()
{
    // Goes while the members its handlers use still exist; as a child it would otherwise outlive
    // them. Between connections the pointer is null and this does nothing.
    delete m_socket;
}

ChatChannel::Status ChatChannel::status() const
{
    // The error comes first: a failed load reads as Offline even when earlier messages are still
    // listed, and Loading is left to a channel that has not loaded yet.
    if (!m_load->errorText().isEmpty())
        return Status::Offline;
    return m_load->hasLoaded() ? Status::Live : Status::Loading;
}

// Opens a socket and keeps the cycle going: a closed one is given up, the pointer cleared and the
// reconnect timer started, which leads back here. So there is one socket at a time.
void ChatChannel::connectSocket()
{
    m_socket = m_context.realtime.open(QUrl(m_context.api.socketUrl()), this);
    connect(m_socket, &RealtimeSocket::opened, this, [this] {
        // The token is read when the socket opens, so a reconnection sends the session's current
        // one.
        const QJsonObject token{{QStringLiteral("token"), m_context.session.token()}};
        m_socket->sendText(QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
    });
    // What the message says is not read; it only means that something is new, and the load fetches
    // it.
    connect(m_socket, &RealtimeSocket::messageArrived, this, [this] { refresh(false); });
    connect(m_socket, &RealtimeSocket::closed, this, [this] {
        m_socket->deleteLater();
        m_socket = nullptr;
        m_reconnect->start(ReconnectMs);
    });
}

void ChatChannel::refresh(bool forced)
{
    m_load->runNow(forced);
}

void ChatChannel::afterRefresh(std::function<void()> then)
{
    // Queued before the load is asked for, so a load that reports at once still finds it.
    m_afterRefresh.append(std::move(then));
    refresh(true);
}

bool ChatChannel::apply(const QJsonValue &body)
{
    const QJsonValue array = body.toObject().value(m_channel);
    // A snapshot without the channel's messages is not one.
    if (!array.isArray())
        return false;
    // Everything is gathered in locals and stored after the last check, so a rejected answer
    // leaves the old messages as they were.
    QList<ChatMessage> messages;
    const QJsonArray values = array.toArray();
    messages.reserve(values.size());
    QSet<QString> keys;
    keys.reserve(values.size());
    QStringList avatarIds;
    for (const QJsonValue &value : values) {
        // An entry that cannot be read is left out, without giving up the rest of the snapshot.
        if (std::optional<ChatMessage> message = ChatMessage::read(value)) {
            keys.insert(message->key());
            if (!message->avatarId.isEmpty())
                avatarIds.append(message->avatarId);
            messages.append(std::move(*message));
        }
    }
    // Has to come before the two moves below, which empty the lists it reads.
    m_rowBase = baseRows(messages, keys, m_context.timeZone);
    m_messages = std::move(messages);
    m_keys = std::move(keys);
    const JsonRead::Fields fields(body);
    m_mayModerate = fields.flag(QLatin1String("moderate"));
    m_mayInteract = fields.flag(QLatin1String("interactions"));
    // Comes last because it can signal dropped pictures at once, and listeners then ask for rows
    // that must already be the new ones.
    m_avatars->setIds(avatarIds);
    return true;
}

QList<ChatRow> ChatChannel::rows() const
{
    QList<ChatRow> rows = m_rowBase;
    for (ChatRow &row : rows) {
        const auto pending = m_pendingHearts.constFind(row.key);
        row.heartBusy = pending != m_pendingHearts.cend();
        row.hearted = row.heartBusy ? *pending : row.message.hearted;
        // Takes the loaded heart out and puts the shown one in. With 5 loaded hearts, adding one's
        // own gives 5 + 1 - 0 = 6 and taking it back gives 5 + 0 - 1 = 4; with nothing pending the
        // terms cancel. The floor covers a loaded count of 0 that already claims one's own heart.
        row.hearts = qMax<qint64>(0, row.message.hearts + (row.hearted ? 1 : 0) - (row.message.hearted ? 1 : 0));
        row.highlighted = !m_highlighted.isEmpty() && row.key == m_highlighted;
    }
    return rows;
}

QList<ChatRow> ChatChannel::baseRows(const QList<ChatMessage> &messages, const QSet<QString> &keys,
                                     const QTimeZone &zone)
{
    QList<ChatRow> rows;
    rows.reserve(messages.size());
    // Starts out invalid, so the first message with a time gets a separator. Messages without a
    // time get none and leave the day as it was.
    QDate previousDay;
    for (const ChatMessage &message : messages) {
        ChatRow row;
        row.message = message;
        row.key = message.key();
        if (message.time) {
            // Days are told apart in the local zone, where the separators are read.
            const QDateTime local = message.time->toTimeZone(zone);
            row.time = ChatText::messageTime(local);
            if (local.date() != previousDay)
                row.daySeparator = ChatText::day(local);
            // At UTC+1, messages of 23:30 and 00:30 UTC fall at 00:30 and 01:30 of the same local
            // day, so no separator comes between them.
            previousDay = local.date();
        }
        row.initial = ChatText::initial(message.author);
        row.hearted = message.hearted;
        row.hearts = message.hearts;
        // A quote can be followed only when its original is in this same snapshot; the keys are
        // complete before the rows are built, so the order of messages does not matter.
        row.quoteJumps = message.reply && keys.contains(ChatMessage::keyOf(message.reply->id));
        rows.append(std::move(row));
    }
    return rows;
}

// The pointer leads into m_messages and holds until the next apply() replaces them, so whatever
// must outlast that is copied. An unknown key gives null.
const ChatMessage *ChatChannel::find(const QString &key) const
{
    for (const ChatMessage &message : m_messages) {
        if (message.key() == key)
            return &message;
    }
    return nullptr;
}

ApiRequest ChatChannel::post(const QJsonObject &body) const
{
    ApiRequest request;
    request.path = QStringLiteral("/communication");
    request.token = m_context.session.token();
    request.body = body;
    request.timeoutMs = PostTimeoutMs;
    request.readsAnswer = false;
    return request;
}

void ChatChannel::setError(const QString &text, bool inDialog)
{
    // Emits nothing itself; callers follow it with changed().
    m_errorText = text;
    m_errorInDialog = inDialog;
}

bool ChatChannel::canSend() const
{
    // Losing the right to interact blocks a reply but not a plain message.
    return !m_sending && !m_draft.trimmed().isEmpty() && !(m_replyTarget && !m_mayInteract);
}

bool ChatChannel::setDraft(const QString &text)
{
    // Counted in UTF-16 units, so an emoji usually takes two or more. A text that is too long is
    // refused whole, and changed() is emitted so that an input field can go back to the stored
    // draft.
    if (text.size() > MaxTextLength) {
        Q_EMIT changed();
        return false;
    }
    if (text == m_draft)
        return true;
    m_draft = text;
    Q_EMIT changed();
    Q_EMIT contentChanged();
    return true;
}

void ChatChannel::send()
{
    if (!canSend())
        return;
    const QString text = m_draft.trimmed();
    // Kept untrimmed for comparing later: "hi " is sent as "hi", and the draft is cleared if it is
    // still "hi " but kept if it has become "hi there".
    const QString sentDraft = m_draft;
    const std::optional<ChatMessage> target = m_replyTarget;
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("send")},
                     {QStringLiteral("channel"), m_channel},
                     {QStringLiteral("text"), text}};
    if (target)
        body.insert(QStringLiteral("replyTo"), target->id);
    m_sending = true;
    setError({});
    Q_EMIT changed();
    // Run at once after a failure, but after the next load on success, so sending stays blocked
    // until the list has been asked for again.
    const auto finish = [this] {
        m_sending = false;
        Q_EMIT composerFocusWanted();
    };
    m_context.api.send(post(body), this, [this, sentDraft, target, finish](const ApiResult &result) {
        if (!result.ok()) {
            // A 404 is read as a missing original only when the message was a reply; otherwise it
            // is an ordinary failure.
            const bool gone = result.failure->kind == Failure::Kind::Status && result.failure->status == 404 && target;
            setError(gone ? tr("Original message unavailable") : tr("Message could not be sent."));
            finish();
            Q_EMIT changed();
            return;
        }
        // What was typed during the request stays; so does a reply target chosen meanwhile.
        if (m_draft == sentDraft)
            m_draft.clear();
        if (target && m_replyTarget && m_replyTarget->key() == target->key())
            m_replyTarget.reset();
        m_stickToBottom = true;
        Q_EMIT contentChanged();
        afterRefresh(finish);
    });
}

void ChatChannel::reply(const QString &key)
{
    const ChatMessage *message = find(key);
    if (!message)
        return;
    // A copy, so the reply target survives later snapshots, even ones that no longer hold the
    // message.
    m_replyTarget = *message;
    setError({});
    Q_EMIT changed();
    Q_EMIT contentChanged();
    Q_EMIT composerFocusWanted();
}

void ChatChannel::cancelReply()
{
    if (!m_replyTarget)
        return;
    m_replyTarget.reset();
    Q_EMIT changed();
    Q_EMIT contentChanged();
    Q_EMIT composerFocusWanted();
}

void ChatChannel::heart(const QString &key)
{
    const ChatMessage *message = find(key);
    // One request per message at a time: a second click is ignored until the first has settled,
    // while other messages can still be hearted.
    if (!message || !m_mayInteract || m_pendingHearts.contains(key))
        return;
    const bool requested = !message->hearted;
    // From here rows() shows the requested state in place of the loaded one, before the server has
    // answered.
    m_pendingHearts.insert(key, requested);
    setError({});
    Q_EMIT rowsChanged();
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("heart")},
                           {QStringLiteral("channel"), m_channel},
                           {QStringLiteral("id"), message->id},
                           {QStringLiteral("active"), requested}};
    Q_EMIT changed();
    m_context.api.send(post(body), this, [this, key](const ApiResult &result) {
        if (!result.ok())
            setError(tr("Reaction could not be saved."));
        const auto settle = [this, key] { m_pendingHearts.remove(key); };
        // A refused heart is loaded again; an unanswered one just shows the loaded state.
        if (result.ok() || result.failure->kind == Failure::Kind::Status) {
            // The pending state stays until the load has reported; removing it now would flash the
            // old heart for a moment.
            afterRefresh(settle);
            Q_EMIT changed();
            return;
        }
        settle();
        Q_EMIT changed();
        Q_EMIT rowsChanged();
    });
}

void ChatChannel::openModeration(const QString &key)
{
    const ChatMessage *message = find(key);
    if (!message || !m_mayModerate || m_moderationTarget)
        return;
    m_moderationReason.clear();
    setError({});
    // A copy, so the dialog keeps its message while new snapshots arrive. An open dialog is not
    // replaced by another.
    m_moderationTarget = *message;
    Q_EMIT changed();
}

bool ChatChannel::setModerationReason(const QString &text)
{
    if (text.size() > MaxTextLength) {
        Q_EMIT changed();
        return false;
    }
    m_moderationReason = text;
    Q_EMIT changed();
    return true;
}

bool ChatChannel::canSubmitModeration() const
{
    return m_moderationTarget && !m_moderating && !m_moderationReason.trimmed().isEmpty();
}

void ChatChannel::submitModeration()
{
    if (!canSubmitModeration())
        return;
    // Asks for the opposite of the state copied when the dialog opened: a visible message is
    // hidden and a hidden one shown again.
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("moderate")},
                           {QStringLiteral("channel"), m_channel},
                           {QStringLiteral("id"), m_moderationTarget->id},
                           {QStringLiteral("hidden"), !m_moderationTarget->hidden},
                           {QStringLiteral("text"), m_moderationReason.trimmed()}};
    m_moderating = true;
    setError({});
    Q_EMIT changed();
    m_context.api.send(post(body), this, [this](const ApiResult &result) {
        // Cleared before closeModeration(), which refuses to close while a request is running.
        // After a failure the dialog stays open with its reason, ready for another try.
        m_moderating = false;
        if (!result.ok()) {
            setError(tr("Chat moderation failed."), true);
            Q_EMIT changed();
            return;
        }
        closeModeration();
        refresh(true);
    });
}

void ChatChannel::closeModeration()
{
    if (!m_moderationTarget || m_moderating)
        return;
    m_moderationTarget.reset();
    setError({});
    Q_EMIT changed();
    Q_EMIT moderationClosed();
}

void ChatChannel::jumpTo(const QString &key)
{
    if (!find(key))
        return;
    // Following the end is switched off before the rows are announced, so the list is not pulled
    // down again, and the highlight is set before the jump is requested.
    m_stickToBottom = false;
    m_highlighted = key;
    m_highlightEnd->start(HighlightMs);
    Q_EMIT rowsChanged();
    Q_EMIT jumpRequested(key);
    Q_EMIT changed();
}

void ChatChannel::scrolled(int distanceToEndPx)
{
    const bool near = distanceToEndPx < FollowDistancePx;
    // Both flags are compared because jumpTo() and send() change just the first; after a jump, a
    // position near the end must still switch following back on.
    if (near == m_stickToBottom && near == m_atBottom)
        return;
    m_stickToBottom = near;
    m_atBottom = near;
    Q_EMIT changed();
}

void ChatChannel::showLatest()
{
    m_stickToBottom = true;
    // Set here without waiting for scrolled(), so the state is already right when the list moves
    // to its end.
    m_atBottom = true;
    Q_EMIT changed();
    Q_EMIT contentChanged();
}
