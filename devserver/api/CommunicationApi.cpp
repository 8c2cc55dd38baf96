/*
 * Serves the staff chat over HTTP and passes notice requests on to NoticeApi. A GET arrives at
 * read(); a POST arrives at change(), which picks send(), heart() or moderate() by the body's
 * action. Each of these three checks rights and fields before it writes to ChatStore, so a refused
 * request leaves the chat as it was, and calls m_chatChanged after the write. A reply also leaves
 * a notice for the author of the original message. The helpers in the unnamed namespace parse ids
 * and texts and turn rows into JSON.
 */
#include "CommunicationApi.h"

#include "common/Timestamp.h"
#include "http/Router.h"
#include "storage/ChatStore.h"
#include "api/NoticeApi.h"
#include "storage/NoticeStore.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// The channel names a request may use. read() and change() turn other names away before they reach
// ChatStore, which lets channelName() treat whatever is not "team" as the public chat.
const QStringList Channels{QStringLiteral("team"), QStringLiteral("public")};

QString channelName(const QString &channel)
{
    return channel == QLatin1String("team") ? QStringLiteral("Team chat") : QStringLiteral("Global chat");
}

// A message id as the client sends it back: the number we gave, or its digits as text.
std::optional<qint64> messageId(const QJsonValue &value)
{
    // The range is tested before the cast, because casting a double that does not fit qint64 is
    // undefined. Up to the upper bound, 2^53, a double holds each whole number exactly. The cast
    // drops fractions, so 12 passes, while 12.5 becomes 12, differs and is refused.
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number >= 1 && number <= 9007199254740992.0 && number == qint64(number))
            return qint64(number);
        return std::nullopt;
    }
    // toString() gives an empty text for null, booleans, objects and a missing field, and that
    // fails to parse, so they end as nullopt without a case of their own. "42" gives 42; "0" and
    // "-3" parse but are refused as not positive.
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// The trimmed text of a field within the length limit, or the refusal.
std::variant<QString, ApiResponse> boundedText(const QJsonObject &body, QLatin1StringView name)
{
    // A missing field and one that is not a string both read as empty here and get the same
    // refusal as a blank one. Trimming comes before the length check, so spaces around a text of
    // 500 units do not push it over the limit.
    const QString text = body.value(name).toString().trimmed();
    if (text.isEmpty())
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Missing field: %1").arg(name));
    if (text.size() > CommunicationApi::MaxTextLength)
        return ApiResponse::error(Status::BadRequest, QStringLiteral("The %1 is longer than %2 characters")
                                                          .arg(name, QString::number(CommunicationApi::MaxTextLength)));
    return text;
}

// The result depends on the viewer: `own` compares account ids, not names. A hidden row keeps its
// text here and is only marked by the flag.
QJsonObject messageJson(const ChatMessageRow &row, const Account &viewer)
{
    QJsonObject json{{QStringLiteral("id"), row.id},
                     {QStringLiteral("time"), isoTimestamp(row.time)},
                     {QStringLiteral("author"), row.author},
                     {QStringLiteral("text"), row.text},
                     {QStringLiteral("own"), row.authorAccountId == viewer.id},
                     {QStringLiteral("hidden"), row.hidden},
                     {QStringLiteral("hearted"), row.hearted},
                     {QStringLiteral("hearts"), row.hearts}};
    if (!row.avatarId.isEmpty())
        json.insert(QStringLiteral("avatarId"), row.avatarId);
    // Three cases: the quoted message is there and is sent along; the row names an original but
    // carries no quote, so the client is told it is unavailable; or the message is no reply and
    // gets neither key.
    if (row.reply) {
        json.insert(QStringLiteral("reply"), QJsonObject{{QStringLiteral("id"), row.reply->id},
                                                         {QStringLiteral("author"), row.reply->author},
                                                         {QStringLiteral("text"), row.reply->text}});
    } else if (row.replyTo) {
        json.insert(QStringLiteral("replyUnavailable"), true);
    }
    return json;
}

// As the dispatcher words it for routes declared for staff.
ApiResponse staffOnly()
{
    return ApiResponse::error(Status::Forbidden, QStringLiteral("Staff only"));
}

} // namespace

CommunicationApi::CommunicationApi(ChatStore &chat, NoticeStore &noticeStore, NoticeApi &notices,
                                   std::function<void()> chatChanged)
    : m_chat(chat)
    , m_noticeStore(noticeStore)
    , m_notices(notices)
    , m_chatChanged(std::move(chatChanged))
{
}

void CommunicationApi::addRoutes(Router &router)
{
    // Any account has notices; the chat is for staff, checked by read() and change().
    router.add(Method::Get, QStringLiteral("/communication"), Access::signedIn(),
               [this](const ApiRequest &r) { return read(r); });
    router.add(Method::Post, QStringLiteral("/communication"), Access::signedIn(),
               [this](const ApiRequest &r) { return change(r); });
    // avatar() checks no rights itself, so this declaration is what keeps avatars to staff.
    router.add(Method::Get, QStringLiteral("/communication/avatar/<id>"), Access::staff(),
               [this](const ApiRequest &r) { return avatar(r); });
}

bool CommunicationApi::mayModerate(const Account &account)
{
    // Looks at the role alone. change() has already turned away accounts without the staff flag,
    // so moderating over HTTP takes both.
    return account.roles.contains(QLatin1String("ADMIN"));
}

bool CommunicationApi::mayInteract(const Account &account)
{
    // Tests the same flag as the staff check in read() and change(). send() asks it for replies
    // only, heart() for every request, and read() reports it as `interactions`.
    return account.staff;
}

ApiResponse CommunicationApi::read(const ApiRequest &request) const
{
    const Account &account = request.account();
    // Must stay ahead of the staff check, as accounts outside the staff read their notices this
    // way. The presence of the parameter counts, not its value.
    if (request.query.hasQueryItem(QStringLiteral("notices")))
        return m_notices.list(request);
    if (!account.staff)
        return staffOnly();
    const QString channel = request.query.queryItemValue(QStringLiteral("channel"));
    if (!Channels.contains(channel))
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown channel"));
    QJsonArray messages;
    for (const ChatMessageRow &row : m_chat.channel(channel, account))
        messages.append(messageJson(row, account));
    // The channel's name is itself the key of the message list: a request for "team" is answered
    // with "team": [...], next to the two flags that tell the client which controls the account
    // may use.
    return ApiResponse::json({{channel, messages},
                              {QStringLiteral("moderate"), mayModerate(account)},
                              {QStringLiteral("interactions"), mayInteract(account)}});
}

ApiResponse CommunicationApi::change(const ApiRequest &request)
{
    const QString action = request.body.value(QLatin1String("action")).toString();
    // Marking notices as read is open to any signed-in account, so it is handled before the staff
    // check below.
    if (action == QLatin1String("read"))
        return m_notices.change(request);
    if (!request.account().staff)
        return staffOnly();
    const QString channel = request.body.value(QLatin1String("channel")).toString();
    // The channel is tested only for actions that use one. An unknown action sent without a
    // channel therefore gets "Unknown action" and not a misleading complaint about the channel.
    if (!Channels.contains(channel) && (action == QLatin1String("send") || action == QLatin1String("heart")
                                        || action == QLatin1String("moderate")))
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown channel"));
    if (action == QLatin1String("send"))
        return send(request, channel);
    if (action == QLatin1String("heart"))
        return heart(request, channel);
    if (action == QLatin1String("moderate"))
        return moderate(request, channel);
    return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown action"));
}

ApiResponse CommunicationApi::send(const ApiRequest &request, const QString &channel)
{
    const Account &account = request.account();
    const auto text = boundedText(request.body, QLatin1StringView("text"));
    if (const ApiResponse *refusal = std::get_if<ApiResponse>(&text))
        return *refusal;
    std::optional<ChatMessageRow> original;
    // The key's presence makes the message a reply. A null replyTo gives no id and ends in the 404
    // below, so a client must leave the key out of a plain message.
    if (request.body.contains(QLatin1String("replyTo"))) {
        if (!mayInteract(account))
            return ApiResponse::error(Status::Forbidden, QStringLiteral("Replies are not allowed for this account"));
        const std::optional<qint64> id = messageId(request.body.value(QLatin1String("replyTo")));
        original = id ? m_chat.find(channel, *id) : std::nullopt;
        // An invalid id, an id not found in this channel and a hidden original get the same
        // answer. Nothing is stored in that case: the text is not sent as a plain message instead.
        if (!original || original->hidden)
            return ApiResponse::error(Status::NotFound, QStringLiteral("The original message is no longer available"));
    }
    const QString &message = std::get<QString>(text);
    const qint64 id = m_chat.send(channel, account, message, original ? std::optional<qint64>(original->id) : std::nullopt,
                                  QDateTime::currentDateTimeUtc());
    // Comes after the message is stored, so no notice can speak of a reply that was refused.
    if (original)
        noticeReply(*original, account, channel, message);
    m_chatChanged();
    return ApiResponse::json({{QStringLiteral("id"), id}}, Status::Created);
}

void CommunicationApi::noticeReply(const ChatMessageRow &original, const Account &author, const QString &channel,
                                   const QString &text)
{
    // An account id of 0 has nobody to notify, and authors get no notice of replies to themselves.
    if (original.authorAccountId == 0 || original.authorAccountId == author.id)
        return;
    constexpr int Quoted = 80;
    // The cut leaves room for the ellipsis, so a quote has at most 80 UTF-16 units: a text of 80
    // is quoted whole, one of 81 becomes its first 79 and the ellipsis.
    const QString quote = text.size() > Quoted ? text.left(Quoted - 1) + QChar(0x2026) : text;
    m_noticeStore.sendTo(original.authorAccountId,
                  QStringLiteral("%1 replied to you in %2:\n“%3”").arg(author.username, channelName(channel), quote),
                  QDateTime::currentDateTimeUtc());
}

ApiResponse CommunicationApi::heart(const ApiRequest &request, const QString &channel)
{
    if (!mayInteract(request.account()))
        return ApiResponse::error(Status::Forbidden, QStringLiteral("Reactions are not allowed for this account"));
    // The request states the wanted result and does not toggle, so a repeated request asks for the
    // same state again. It has to be a JSON boolean: 1 or "true" is refused.
    const QJsonValue active = request.body.value(QLatin1String("active"));
    if (!active.isBool())
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Missing field: active"));
    const std::optional<qint64> id = messageId(request.body.value(QLatin1String("id")));
    const std::optional<ChatMessageRow> message = id ? m_chat.find(channel, *id) : std::nullopt;
    // A hidden message is answered like a missing one, so it can neither gain nor lose hearts.
    if (!message || message->hidden)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Message not found"));
    m_chat.setHeart(message->id, request.account(), active.toBool());
    m_chatChanged();
    return ApiResponse::noContent();
}

ApiResponse CommunicationApi::moderate(const ApiRequest &request, const QString &channel)
{
    if (!mayModerate(request.account()))
        return ApiResponse::error(Status::Forbidden, QStringLiteral("Moderation is not allowed for this account"));
    const QJsonValue hidden = request.body.value(QLatin1String("hidden"));
    if (!hidden.isBool())
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Missing field: hidden"));
    // The reason travels in the field `text` and is required for showing a message again as well
    // as for hiding it.
    const auto reason = boundedText(request.body, QLatin1StringView("text"));
    if (const ApiResponse *refusal = std::get_if<ApiResponse>(&reason))
        return *refusal;
    const std::optional<qint64> id = messageId(request.body.value(QLatin1String("id")));
    const std::optional<ChatMessageRow> message = id ? m_chat.find(channel, *id) : std::nullopt;
    // Hidden messages are let through here, unlike in send() and heart(); otherwise a message once
    // hidden could not be shown again.
    if (!message)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Message not found"));
    m_chat.moderate(message->id, hidden.toBool(), std::get<QString>(reason), request.account(),
                    QDateTime::currentDateTimeUtc());
    m_chatChanged();
    return ApiResponse::noContent();
}

ApiResponse CommunicationApi::avatar(const ApiRequest &request) const
{
    const std::optional<QByteArray> jpeg = m_chat.avatar(request.pathParams.value(QStringLiteral("id")));
    if (!jpeg)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Avatar not found"));
    return ApiResponse::raw(*jpeg, "image/jpeg");
}

} // namespace devserver
