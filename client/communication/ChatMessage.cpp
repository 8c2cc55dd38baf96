/*
 * Turns the API's JSON into ChatMessage values and derives from each id the text key by which
 * messages are found.
 */
#include "ChatMessage.h"

#include "JsonRead.h"

QString ChatMessage::keyOf(const QJsonValue &id)
{
    // A number and the text of its digits are different ids: the prefix keeps them apart.
    if (id.isString())
        return QLatin1Char('s') + id.toString();
    // The number 12 gives "n12" and the text "12" gives "s12".
    if (const std::optional<qint64> number = JsonRead::integer(id))
        return QLatin1Char('n') + QString::number(*number);
    // Seventeen significant digits keep any two different doubles apart.
    if (const std::optional<double> number = JsonRead::number(id))
        return QLatin1Char('n') + QString::number(*number, 'g', 17);
    return QString();
}

std::optional<ChatMessage> ChatMessage::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    ChatMessage message;
    message.id = fields.value(QLatin1String("id"));
    // An id without a key rejects the whole message, since no row could be found by it. A missing
    // time does not.
    if (message.key().isEmpty())
        return std::nullopt;
    message.time = fields.timestamp(QLatin1String("time"));
    message.author = fields.text(QLatin1String("author"));
    message.avatarId = fields.text(QLatin1String("avatarId"));
    message.text = fields.text(QLatin1String("text"));
    message.own = fields.flag(QLatin1String("own"));
    message.hidden = fields.flag(QLatin1String("hidden"));
    message.hearted = fields.flag(QLatin1String("hearted"));
    // A missing or negative count becomes 0.
    message.hearts = qMax<qint64>(0, fields.integer(QLatin1String("hearts")).value_or(0));
    // Anything but an object leaves the reply unset. The quote's own id is taken unchecked.
    if (fields.value(QLatin1String("reply")).isObject()) {
        const JsonRead::Fields reply = fields.object(QLatin1String("reply"));
        message.reply = ChatQuote{reply.value(QLatin1String("id")), reply.text(QLatin1String("author")),
                                  reply.text(QLatin1String("text"))};
    }
    message.replyUnavailable = fields.flag(QLatin1String("replyUnavailable"));
    return message;
}
