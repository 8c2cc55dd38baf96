#include "SessionStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

SessionStore::SessionStore(Database &database)
    : m_database(database)
{
}

qint64 SessionStore::create(const NewSession &session)
{
    const QString created = isoTimestamp(session.createdAt);
    QSqlQuery query = m_database.exec(QStringLiteral(
        "INSERT INTO sessions (account_id, token_hash, device_name, audience, created_at, last_seen, expires_at)"
        " VALUES (:account, :hash, :device, :audience, :created, :created, :expires)"),
        {{QStringLiteral(":account"), session.accountId},
         {QStringLiteral(":hash"), QString::fromLatin1(session.tokenHash)},
         {QStringLiteral(":device"), session.deviceName},
         {QStringLiteral(":audience"), session.audience},
         {QStringLiteral(":created"), created},
         {QStringLiteral(":expires"), isoTimestamp(session.expiresAt)}});
    return query.lastInsertId().toLongLong();
}

std::optional<SessionRecord> SessionStore::findUnrevoked(const QByteArray &tokenHash) const
{
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT id, account_id, expires_at FROM sessions WHERE token_hash = :hash AND revoked = 0"),
        {{QStringLiteral(":hash"), QString::fromLatin1(tokenHash)}});
    if (!query.next())
        return std::nullopt;
    return SessionRecord{query.value(0).toLongLong(), query.value(1).toLongLong(),
                         parseIsoTimestamp(query.value(2).toString())};
}

void SessionStore::touch(qint64 sessionId, const QDateTime &now)
{
    m_database.exec(QStringLiteral("UPDATE sessions SET last_seen = :now WHERE id = :id"),
                    {{QStringLiteral(":now"), isoTimestamp(now)}, {QStringLiteral(":id"), sessionId}});
}

void SessionStore::revoke(qint64 sessionId)
{
    m_database.exec(QStringLiteral("UPDATE sessions SET revoked = 1 WHERE id = :id"),
                    {{QStringLiteral(":id"), sessionId}});
}

} // namespace devserver
