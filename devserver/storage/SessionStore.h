#pragma once

#include <QDateTime>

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
};

// Sign-in sessions, found by the hash of their token; the token itself is never stored.
class SessionStore
{
public:
    explicit SessionStore(Database &database);

    qint64 create(const NewSession &session);
    // Only sessions that were not revoked; expiry is the caller's to judge.
    std::optional<SessionRecord> findUnrevoked(const QByteArray &tokenHash) const;
    void touch(qint64 sessionId, const QDateTime &now);
    void revoke(qint64 sessionId);

private:
    Database &m_database;
};

} // namespace devserver
