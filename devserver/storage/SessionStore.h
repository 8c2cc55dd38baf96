#pragma once

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

namespace devserver {

class Database;

struct NewSession
{
    qint64 accountId = 0;
    QByteArray tokenHash;
    QString deviceName;
    QString audience;
    QDateTime createdAt;
    QDateTime expiresAt;
};

struct SessionRecord
{
    qint64 id = 0;
    qint64 accountId = 0;
    QDateTime expiresAt;
    QDateTime lastSeen;       // as stored: up to LastSeenStepSeconds behind
};

// A live session as its account sees it.
struct SessionInfo
{
    qint64 id = 0;
    QString deviceName;
    QString audience;
    QDateTime createdAt;
};

// Sign-in sessions, found by the hash of their token; the token itself is never stored.
class SessionStore
{
public:
    // A session's activity is stored at most this often, so that reading requests
    // write nothing most of the time.
    static constexpr qint64 LastSeenStepSeconds = 60;

    explicit SessionStore(Database &database);

    qint64 create(const NewSession &session);
    // Only sessions that were not revoked; expiry is the caller's to judge.
    std::optional<SessionRecord> findUnrevoked(const QByteArray &tokenHash) const;
    // Notes activity on the session; writes only once its stored time is a step old.
    void touch(const SessionRecord &session, const QDateTime &now);
    void revoke(qint64 sessionId);
    // Hears every revocation, however it came about, once it is stored.
    void onRevoked(std::function<void(qint64 sessionId)> listener) { m_onRevoked = std::move(listener); }
    // Removes the sessions that expired before now.
    void purgeExpired(const QDateTime &now);

    std::optional<SessionInfo> find(qint64 sessionId) const;
    // The account's unrevoked, unexpired sessions for one audience, oldest first.
    QList<SessionInfo> active(qint64 accountId, const QString &audience, const QDateTime &now) const;
    // Revokes every other live session of the account for the audience; their ids.
    QList<qint64> revokeOthers(qint64 accountId, const QString &audience, qint64 keepId, const QDateTime &now);

private:
    Database &m_database;
    std::function<void(qint64 sessionId)> m_onRevoked;
};

} // namespace devserver
