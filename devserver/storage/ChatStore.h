#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace devserver {

class Database;
struct Account;

struct ChatQuote
{
    qint64 id = 0;
    QString author;
    QString text;
};

struct ChatMessageRow
{
    qint64 id = 0;
    QDateTime time;
    QString author;
    QString avatarId;            // empty: no picture
    qint64 authorAccountId = 0;  // 0: not written by an account
    QString text;
    bool hidden = false;
    qint64 hearts = 0;
    bool hearted = false;        // by the account that asks
    std::optional<qint64> replyTo;
    std::optional<ChatQuote> reply;   // unset for a reply whose original is hidden or gone
};

// The chat's SQL: both channels, hearts, moderation records and avatars.
class ChatStore
{
public:
    static constexpr int SnapshotMessages = 500;

    explicit ChatStore(Database &database);

    // The newest messages of the channel, oldest first, as the account sees them.
    QList<ChatMessageRow> channel(const QString &channel, const Account &viewer) const;
    std::optional<ChatMessageRow> find(const QString &channel, qint64 id) const;
    qint64 send(const QString &channel, const Account &author, const QString &text, std::optional<qint64> replyTo,
                const QDateTime &now);
    void setHeart(qint64 messageId, const Account &account, bool active);
    // Hides or restores the message and records why and by whom.
    void moderate(qint64 messageId, bool hidden, const QString &reason, const Account &moderator, const QDateTime &now);
    std::optional<QByteArray> avatar(const QString &id) const;

private:
    qint64 authorId(const Account &account);
    std::optional<qint64> existingAuthorId(const Account &account) const;
    QList<ChatMessageRow> select(const QString &where, const QVariantMap &params, qint64 viewerAuthor) const;

    Database &m_database;
};

} // namespace devserver
