#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

struct ChatQuote
{
    QJsonValue id;
    QString author;
    QString text;

    bool operator==(const ChatQuote &) const = default;
};

// One message of a channel as the API gives it. The id is kept in its JSON form: it is
// only compared and sent back.
struct ChatMessage
{
    QJsonValue id;
    std::optional<QDateTime> time;
    QString author;
    QString avatarId;       // empty: no picture
    QString text;
    bool own = false;
    bool hidden = false;
    bool hearted = false;
    qint64 hearts = 0;
    std::optional<ChatQuote> reply;
    bool replyUnavailable = false;

    // The id as text, for keys and look-ups; empty for an id that is neither text nor number.
    QString key() const { return keyOf(id); }
    static QString keyOf(const QJsonValue &id);
    // Nothing when the value is not a message with an id.
    static std::optional<ChatMessage> read(const QJsonValue &value);

    bool operator==(const ChatMessage &) const = default;
};
