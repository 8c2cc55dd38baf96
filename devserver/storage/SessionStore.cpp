/*
 * Keeps sign-in sessions in one table, from creation through activity updates to revocation and
 * removal. Revoking only marks the row, which stays until purgeExpired deletes it after its
 * expiry. A single listener hears of revocations, including those made through revokeOthers, which
 * calls revoke for each session it ends.
 */
#include "SessionStore.h"

#include "Database.h"
#include "common/Timestamp.h"

namespace devserver {

SessionStore::SessionStore(Database &database)
    : m_database(database)
{
}

// The :created value is bound once and used twice, so a new session's last activity equals its
// creation time.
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

// A revoked session gives the same empty result as an unknown hash. The expiry time is returned
// unchecked.
std::optional<SessionRecord> SessionStore::findUnrevoked(const QByteArray &tokenHash) const
{
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT id, account_id, expires_at, last_seen FROM sessions WHERE token_hash = :hash AND revoked = 0"),
        {{QStringLiteral(":hash"), QString::fromLatin1(tokenHash)}});
    if (!query.next())
        return std::nullopt;
    return SessionRecord{query.value(0).toLongLong(), query.value(1).toLongLong(),
                         parseIsoTimestamp(query.value(2).toString()), parseIsoTimestamp(query.value(3).toString())};
}

void SessionStore::touch(const SessionRecord &session, const QDateTime &now)
{
    // A session last stored at 12:00:00 is left alone at 12:00:59 and written again at 12:01:00.
    // The age comes from the record passed in, not from a fresh read, and a record without a valid
    // time is always written.
    if (session.lastSeen.isValid() && session.lastSeen.secsTo(now) < LastSeenStepSeconds)
        return;
    m_database.exec(QStringLiteral("UPDATE sessions SET last_seen = :now WHERE id = :id"),
                    {{QStringLiteral(":now"), isoTimestamp(now)}, {QStringLiteral(":id"), session.id}});
}

// The row is updated before the listener is called, so a listener that reads the session finds it
// already revoked. The call does not depend on whether a row changed.
void SessionStore::revoke(qint64 sessionId)
{
    m_database.exec(QStringLiteral("UPDATE sessions SET revoked = 1 WHERE id = :id"),
                    {{QStringLiteral(":id"), sessionId}});
    if (m_onRevoked)
        m_onRevoked(sessionId);
}

// A session whose expiry equals now is removed, which matches active, where it no longer counts as
// live. Revoked rows go the same way, and the listener is not called.
void SessionStore::purgeExpired(const QDateTime &now)
{
    // The stored times are all UTC in one format, so they compare as text.
    m_database.exec(QStringLiteral("DELETE FROM sessions WHERE expires_at <= :now"),
                    {{QStringLiteral(":now"), isoTimestamp(now)}});
}

// Looks at neither revocation nor expiry, so it also describes a session that has just been
// revoked, as long as its row exists.
std::optional<SessionInfo> SessionStore::find(qint64 sessionId) const
{
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT id, device_name, audience, created_at FROM sessions WHERE id = :id"),
        {{QStringLiteral(":id"), sessionId}});
    if (!query.next())
        return std::nullopt;
    return SessionInfo{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       parseIsoTimestamp(query.value(3).toString())};
}

// Sessions created in the same millisecond are ordered by id, which keeps the list stable.
QList<SessionInfo> SessionStore::active(qint64 accountId, const QString &audience, const QDateTime &now) const
{
    // Stored times are ISO text in UTC with milliseconds, so they compare as text.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT id, device_name, audience, created_at FROM sessions"
        " WHERE account_id = :account AND audience = :audience AND revoked = 0 AND expires_at > :now"
        " ORDER BY created_at, id"),
        {{QStringLiteral(":account"), accountId}, {QStringLiteral(":audience"), audience},
         {QStringLiteral(":now"), isoTimestamp(now)}});
    QList<SessionInfo> result;
    while (query.next()) {
        result.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       parseIsoTimestamp(query.value(3).toString())});
    }
    return result;
}

QList<qint64> SessionStore::revokeOthers(qint64 accountId, const QString &audience, qint64 keepId, const QDateTime &now)
{
    QList<qint64> revoked;
    // The list is complete before the first revocation, so changing rows in the loop does not
    // disturb the query. If keepId is not among the live sessions, all of them are revoked.
    for (const SessionInfo &session : active(accountId, audience, now)) {
        if (session.id == keepId)
            continue;
        revoke(session.id);
        revoked.append(session.id);
    }
    return revoked;
}

} // namespace devserver
