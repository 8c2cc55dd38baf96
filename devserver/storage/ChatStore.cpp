/*
 * Keeps chat messages, hearts and moderation decisions, and resolves accounts to the author rows
 * that messages and hearts refer to. All message reading passes through one SELECT, which also
 * gathers heart counts and the quoted original; callers supply only the condition and the viewer.
 * Writing a message or changing a heart creates the author row on demand, while reading does not.
 * Moderation marks a message instead of deleting it, so it can be restored.
 */
#include "ChatStore.h"

#include "Database.h"
#include "auth/Account.h"
#include "common/Timestamp.h"

#include <algorithm>

namespace devserver {

ChatStore::ChatStore(Database &database)
    : m_database(database)
{
}

// The text in where follows WHERE directly and may carry ORDER BY and LIMIT as well. It becomes
// part of the SQL, so values belong in params. The name :viewer is reserved for viewerAuthor.
QList<ChatMessageRow> ChatStore::select(const QString &where, const QVariantMap &params, qint64 viewerAuthor) const
{
    QVariantMap bound = params;
    bound.insert(QStringLiteral(":viewer"), viewerAuthor);
    // Values are read below by position, so the column order must match. The inner join drops a
    // message without an author row, while the left joins keep messages that answer nothing or
    // whose original is gone.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT m.id, m.sent_at, a.name, a.avatar_id, a.account_id, m.text, m.hidden, m.reply_to,"
        " (SELECT COUNT(*) FROM chat_hearts h WHERE h.message_id = m.id),"
        " EXISTS (SELECT 1 FROM chat_hearts h WHERE h.message_id = m.id AND h.author_id = :viewer),"
        " r.id, ra.name, r.text, r.hidden"
        " FROM chat_messages m"
        " JOIN chat_authors a ON a.id = m.author_id"
        " LEFT JOIN chat_messages r ON r.id = m.reply_to"
        " LEFT JOIN chat_authors ra ON ra.id = r.author_id"
        " WHERE ") + where, bound);
    QList<ChatMessageRow> rows;
    while (query.next()) {
        ChatMessageRow row;
        row.id = query.value(0).toLongLong();
        row.time = parseIsoTimestamp(query.value(1).toString());
        row.author = query.value(2).toString();
        row.avatarId = query.value(3).toString();
        // An author without an account has NULL here, which converts to 0.
        row.authorAccountId = query.value(4).toLongLong();
        row.text = query.value(5).toString();
        row.hidden = query.value(6).toBool();
        // Set even when the quote below is left out, so a reply can still be told from an ordinary
        // message.
        if (!query.value(7).isNull())
            row.replyTo = query.value(7).toLongLong();
        row.hearts = query.value(8).toLongLong();
        row.hearted = query.value(9).toBool();
        // A hidden original is not quoted: the quote would show what moderation removed.
        if (!query.value(10).isNull() && !query.value(13).toBool())
            row.reply = ChatQuote{query.value(10).toLongLong(), query.value(11).toString(), query.value(12).toString()};
        rows.append(row);
    }
    return rows;
}

// Sorting newest first lets LIMIT keep the latest messages: with 600 in the channel, the oldest
// 100 are dropped. Ascending order would keep the oldest 500 instead.
QList<ChatMessageRow> ChatStore::channel(const QString &channel, const Account &viewer) const
{
    // A viewer who has no author row yet is looked up as -1, which stands for nobody, so no
    // message shows as hearted by them. Reading does not create the row.
    QList<ChatMessageRow> rows = select(
        QStringLiteral("m.channel = :channel ORDER BY m.sent_at DESC, m.id DESC LIMIT :limit"),
        {{QStringLiteral(":channel"), channel}, {QStringLiteral(":limit"), SnapshotMessages}},
        existingAuthorId(viewer).value_or(-1));
    // Turns the newest-first result into reading order.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// The channel is part of the condition, so an id from another channel is not found. No viewer is
// given, so hearted is false in the result whoever asks.
std::optional<ChatMessageRow> ChatStore::find(const QString &channel, qint64 id) const
{
    const QList<ChatMessageRow> rows = select(QStringLiteral("m.channel = :channel AND m.id = :id"),
                                              {{QStringLiteral(":channel"), channel}, {QStringLiteral(":id"), id}}, -1);
    return rows.isEmpty() ? std::nullopt : std::optional<ChatMessageRow>(rows.first());
}

std::optional<qint64> ChatStore::existingAuthorId(const Account &account) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT id FROM chat_authors WHERE account_id = :account"),
                                      {{QStringLiteral(":account"), account.id}});
    return query.next() ? std::optional<qint64>(query.value(0).toLongLong()) : std::nullopt;
}

// An account writes under its user name from its first message on.
qint64 ChatStore::authorId(const Account &account)
{
    if (const std::optional<qint64> id = existingAuthorId(account))
        return *id;
    // The user name is copied into the author row, and later calls return that row unchanged. A
    // new name on the account therefore does not reach the chat by this path.
    return m_database.exec(QStringLiteral("INSERT INTO chat_authors (name, account_id) VALUES (:name, :account)"),
                           {{QStringLiteral(":name"), account.username}, {QStringLiteral(":account"), account.id}})
        .lastInsertId().toLongLong();
}

qint64 ChatStore::send(const QString &channel, const Account &author, const QString &text,
                       std::optional<qint64> replyTo, const QDateTime &now)
{
    // authorId() runs while the values are gathered, so the author row exists before the message
    // refers to it. A reply to nothing is bound as NULL, which select() reads back as unset.
    return m_database.exec(QStringLiteral(
        "INSERT INTO chat_messages (channel, author_id, sent_at, text, reply_to)"
        " VALUES (:channel, :author, :at, :text, :reply)"),
        {{QStringLiteral(":channel"), channel}, {QStringLiteral(":author"), authorId(author)},
         {QStringLiteral(":at"), isoTimestamp(now)}, {QStringLiteral(":text"), text},
         {QStringLiteral(":reply"), replyTo ? QVariant(*replyTo) : QVariant()}})
        .lastInsertId().toLongLong();
}

void ChatStore::setHeart(qint64 messageId, const Account &account, bool active)
{
    // The author row is created here if needed, even when the call only removes a heart.
    const QVariantMap params{{QStringLiteral(":message"), messageId}, {QStringLiteral(":author"), authorId(account)}};
    // Repeating a call is harmless: OR IGNORE skips a row that would break a uniqueness rule, and
    // a delete without a match changes nothing.
    m_database.exec(active ? QStringLiteral("INSERT OR IGNORE INTO chat_hearts (message_id, author_id) VALUES (:message, :author)")
                           : QStringLiteral("DELETE FROM chat_hearts WHERE message_id = :message AND author_id = :author"),
                    params);
}

// The message holds only its current state, while chat_moderation gains a row per call, so hiding
// and then restoring leaves two records. The transaction keeps the flag and its record together.
void ChatStore::moderate(qint64 messageId, bool hidden, const QString &reason, const Account &moderator,
                         const QDateTime &now)
{
    Database::Transaction transaction(m_database);
    m_database.exec(QStringLiteral("UPDATE chat_messages SET hidden = :hidden WHERE id = :id"),
                    {{QStringLiteral(":hidden"), hidden}, {QStringLiteral(":id"), messageId}});
    m_database.exec(QStringLiteral(
        "INSERT INTO chat_moderation (message_id, hidden, reason, moderator_id, at)"
        " VALUES (:message, :hidden, :reason, :moderator, :at)"),
        {{QStringLiteral(":message"), messageId}, {QStringLiteral(":hidden"), hidden},
         {QStringLiteral(":reason"), reason}, {QStringLiteral(":moderator"), moderator.id},
         {QStringLiteral(":at"), isoTimestamp(now)}});
    transaction.commit();
}

// An unknown id gives nullopt, which differs from a stored picture with no bytes.
std::optional<QByteArray> ChatStore::avatar(const QString &id) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT jpeg FROM avatars WHERE id = :id"), {{QStringLiteral(":id"), id}});
    return query.next() ? std::optional<QByteArray>(query.value(0).toByteArray()) : std::nullopt;
}

} // namespace devserver
