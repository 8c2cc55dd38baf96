/*
 * Keeps the players' accounts together with their punishments, metrics and audit lines, and
 * answers what a staff account may do to them. Accounts and punishments are read through shared
 * column lists, each paired with a reader that goes by position. Whether a punishment is in force
 * is not stored but worked out from its issue, revocation and expiry against a time given by the
 * caller. That rule stands in activeAt(), in the banned column and in activeSanctions(), and the
 * three must agree. addRecord() and revoke() write no audit line; that takes a separate addAudit()
 * call.
 */
#include "PlayerAccountStore.h"

#include "Database.h"

namespace devserver {

namespace {

// The columns of PlayerAccount, read by readAccount(); :now decides `banned`.
const QLatin1StringView AccountColumns(
    "SELECT a.id, a.name, a.email, a.rank, a.staff_role, a.language, a.joined_at,"
    " COALESCE(p.uuid, ''), COALESCE(p.name, ''),"
    " EXISTS (SELECT 1 FROM player_records r WHERE r.account_id = a.id AND r.kind = 'BAN'"
    "  AND r.revoked_at IS NULL AND r.issued_at IS NOT NULL AND (r.expiry <> 'at' OR r.expires_at > :now))"
    " FROM player_accounts a LEFT JOIN players p ON p.id = a.player_id");

// Fills PlayerAccount by position, so AccountColumns, these indexes and the struct's fields must
// keep the same order. The two Minecraft values are empty for an account without a linked player,
// thanks to the LEFT JOIN and COALESCE.
PlayerAccount readAccount(const QSqlQuery &query)
{
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
            query.value(6).toString(), query.value(7).toString(), query.value(8).toString(),
            query.value(9).toBool()};
}

// The order matches the indexes in readRecord(). The text ends after the table name so that each
// query can add its own WHERE.
const QLatin1StringView RecordColumns(
    "SELECT id, punishment_number, kind, reason, duration, author, issued_at, expiry, expires_at, date,"
    " revoked_at, revoked_by, revoke_reason FROM player_records");

// Keeps NULL apart from 0, which toLongLong() alone would merge. activeAt() needs the difference,
// since a missing revocation time means not revoked.
std::optional<qint64> optionalInteger(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

PunishmentEntry readRecord(const QSqlQuery &query)
{
    PunishmentEntry entry;
    entry.id = query.value(0).toLongLong();
    entry.number = query.value(1).toString();
    entry.kind = query.value(2).toString();
    entry.reason = query.value(3).toString();
    entry.duration = query.value(4).toString();
    entry.author = query.value(5).toString();
    entry.issuedAt = optionalInteger(query.value(6));
    const QString expiry = query.value(7).toString();
    // The inverse of expiryName(). Any other text is read as Unknown, so a new kind of expiry
    // needs a change in both places.
    entry.expiry = expiry == QLatin1String("at")          ? PunishmentEntry::Expiry::At
                 : expiry == QLatin1String("permanent")   ? PunishmentEntry::Expiry::Permanent
                                                          : PunishmentEntry::Expiry::Unknown;
    // NULL becomes 0 here, so the value means something only when expiry is At.
    entry.expiresAt = query.value(8).toLongLong();
    entry.date = query.value(9).toString();
    entry.revokedAt = optionalInteger(query.value(10));
    entry.revokedBy = query.value(11).toString();
    entry.revokeReason = query.value(12).toString();
    return entry;
}

// The queries compare with the literal 'at', so that name cannot change here alone.
QString expiryName(PunishmentEntry::Expiry expiry)
{
    switch (expiry) {
    case PunishmentEntry::Expiry::At: return QStringLiteral("at");
    case PunishmentEntry::Expiry::Permanent: return QStringLiteral("permanent");
    case PunishmentEntry::Expiry::Unknown: break;
    }
    return QStringLiteral("unknown");
}

// SQLite takes a null QString as NULL; the text columns are NOT NULL.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

bool PunishmentEntry::activeAt(qint64 nowMs) const
{
    // Only an expiry of At can run out, so both Permanent and Unknown stay active until revoked.
    // The end itself is already over: with expiresAt 5000 the entry is active at 4999 and no
    // longer at 5000.
    return !revokedAt && issuedAt && (expiry != Expiry::At || expiresAt > nowMs);
}

PlayerAccountStore::PlayerAccountStore(const Database &database)
    : m_database(database)
{
}

QList<PlayerAccount> PlayerAccountStore::search(const QString &term, bool byEmail, qint64 nowMs) const
{
    // The term is trimmed and case-folded to match the folded columns; the id is lowered in the
    // query instead. instr() takes the term literally, so % and _ are ordinary characters. With
    // byEmail false an address cannot bring up an account, though the rows returned still carry
    // their e-mail. :now is needed by the banned column, not by the search.
    QSqlQuery query = m_database.exec(
        AccountColumns + QLatin1String(
            " WHERE :term = '' OR instr(a.name_fold, :term) > 0 OR instr(lower(a.id), :term) > 0"
            " OR (:byEmail AND instr(a.email_fold, :term) > 0)"
            " ORDER BY a.name_fold, a.id LIMIT :limit"),
        {{QStringLiteral(":term"), term.trimmed().toCaseFolded()},
         {QStringLiteral(":byEmail"), byEmail},
         {QStringLiteral(":now"), nowMs},
         {QStringLiteral(":limit"), MaxSearchAnswers}});
    QList<PlayerAccount> accounts;
    while (query.next())
        accounts.append(readAccount(query));
    return accounts;
}

std::optional<PlayerAccount> PlayerAccountStore::find(const QString &id, qint64 nowMs) const
{
    QSqlQuery query = m_database.exec(AccountColumns + QLatin1String(" WHERE a.id = :id"),
                                      {{QStringLiteral(":id"), id}, {QStringLiteral(":now"), nowMs}});
    if (!query.next())
        return std::nullopt;
    return readAccount(query);
}

QList<PunishmentEntry> PlayerAccountStore::records(const QString &accountId) const
{
    // Entries with the same date are ordered by id, the higher first.
    QSqlQuery query = m_database.exec(RecordColumns + QLatin1String(" WHERE account_id = :account"
                                                                    " ORDER BY date DESC, id DESC"),
                                      {{QStringLiteral(":account"), accountId}});
    QList<PunishmentEntry> entries;
    while (query.next())
        entries.append(readRecord(query));
    return entries;
}

std::optional<PunishmentEntry> PlayerAccountStore::record(const QString &accountId, qint64 recordId) const
{
    // Both conditions must hold, so the id of another account's record finds nothing.
    QSqlQuery query = m_database.exec(RecordColumns + QLatin1String(" WHERE account_id = :account AND id = :id"),
                                      {{QStringLiteral(":account"), accountId}, {QStringLiteral(":id"), recordId}});
    if (!query.next())
        return std::nullopt;
    return readRecord(query);
}

std::optional<QString> PlayerAccountStore::language(const QString &accountId) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT language FROM player_accounts WHERE id = :id"),
                                      {{QStringLiteral(":id"), accountId}});
    // No value means that the account does not exist, as distinct from an account whose language
    // is empty.
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

QList<QPair<QString, double>> PlayerAccountStore::metrics(const QString &accountId) const
{
    QSqlQuery query = m_database.exec(QStringLiteral("SELECT key, value FROM player_metrics WHERE account_id = :id"),
                                      {{QStringLiteral(":id"), accountId}});
    QList<QPair<QString, double>> values;
    while (query.next())
        values.append({query.value(0).toString(), query.value(1).toDouble()});
    return values;
}

QList<PlayerAuditLine> PlayerAccountStore::audit(const QString &accountId) const
{
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT at, actor, action, detail FROM player_audit WHERE account_id = :id ORDER BY id DESC"),
        {{QStringLiteral(":id"), accountId}});
    QList<PlayerAuditLine> lines;
    while (query.next())
        lines.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString()});
    return lines;
}

qint64 PlayerAccountStore::addRecord(const QString &accountId, const PunishmentEntry &entry)
{
    // The number is worked out inside the INSERT, so no separate read is needed. The first record
    // gets 40001, and after a highest number of 40017 comes 40018. The cast makes MAX compare as
    // integers; as text, "9999" would rank above "40001". The id, number and revocation fields of
    // the entry passed in are ignored. Kind and date are bound without notNull(), so the caller
    // has to set them.
    return m_database.exec(QStringLiteral(
        "INSERT INTO player_records (account_id, punishment_number, kind, reason, duration, author, issued_at,"
        " expiry, expires_at, date) VALUES (:account,"
        " (SELECT COALESCE(MAX(CAST(punishment_number AS INTEGER)), 40000) + 1 FROM player_records),"
        " :kind, :reason, :duration, :author, :issued, :expiry, :expires, :date)"),
        {{QStringLiteral(":account"), accountId},
         {QStringLiteral(":kind"), entry.kind},
         {QStringLiteral(":reason"), notNull(entry.reason)},
         {QStringLiteral(":duration"), notNull(entry.duration)},
         {QStringLiteral(":author"), notNull(entry.author)},
         {QStringLiteral(":issued"), entry.issuedAt ? QVariant(*entry.issuedAt) : QVariant()},
         {QStringLiteral(":expiry"), expiryName(entry.expiry)},
         {QStringLiteral(":expires"), entry.expiry == PunishmentEntry::Expiry::At ? QVariant(entry.expiresAt) : QVariant()},
         {QStringLiteral(":date"), entry.date}})
        .lastInsertId().toLongLong();
}

void PlayerAccountStore::revoke(qint64 recordId, qint64 atMs, const QString &by, const QString &reason)
{
    // The check on revoked_at keeps the first revocation: a second call leaves its time, name and
    // reason unchanged.
    m_database.exec(QStringLiteral(
        "UPDATE player_records SET revoked_at = :at, revoked_by = :by, revoke_reason = :reason"
        " WHERE id = :id AND revoked_at IS NULL"),
        {{QStringLiteral(":at"), atMs}, {QStringLiteral(":by"), by}, {QStringLiteral(":reason"), reason},
         {QStringLiteral(":id"), recordId}});
}

void PlayerAccountStore::addAudit(const QString &accountId, const PlayerAuditLine &line)
{
    m_database.exec(QStringLiteral(
        "INSERT INTO player_audit (account_id, at, actor, action, detail) VALUES (:account, :at, :actor, :action, :detail)"),
        {{QStringLiteral(":account"), accountId}, {QStringLiteral(":at"), line.at},
         {QStringLiteral(":actor"), line.actor}, {QStringLiteral(":action"), line.action},
         {QStringLiteral(":detail"), line.detail}});
}

ModerationRights PlayerAccountStore::rightsOf(qint64 staffAccountId) const
{
    // Each MAX is 1 as soon as one role grants the right, and the COALESCE gives 0 when no role
    // has a grant. The columns follow the field order of ModerationRights.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT COALESCE(MAX(g.can_create), 0), COALESCE(MAX(g.can_revoke), 0), COALESCE(MAX(g.can_note), 0),"
        " COALESCE(MAX(g.read_email), 0)"
        " FROM moderation_grants g JOIN account_roles ar ON ar.role_id = g.role_id WHERE ar.account_id = :id"),
        {{QStringLiteral(":id"), staffAccountId}});
    if (!query.next())
        return {};
    return {query.value(0).toBool(), query.value(1).toBool(), query.value(2).toBool(), query.value(3).toBool()};
}

QList<ActiveSanction> PlayerAccountStore::activeSanctions(qint64 nowMs, const QString &minecraftUuid) const
{
    // The plain joins drop accounts without a linked player, since the answer is keyed by the
    // player's uuid. A player can appear several times, for example with both a ban and a mute.
    QSqlQuery query = m_database.exec(QStringLiteral(
        "SELECT r.kind, p.uuid, r.expiry, r.expires_at, r.reason FROM player_records r"
        " JOIN player_accounts a ON a.id = r.account_id JOIN players p ON p.id = a.player_id"
        " WHERE r.kind IN ('BAN', 'MUTE') AND r.revoked_at IS NULL AND r.issued_at IS NOT NULL"
        " AND (r.expiry <> 'at' OR r.expires_at > :now) AND (:uuid = '' OR p.uuid = :uuid) ORDER BY r.id"),
        {{QStringLiteral(":now"), nowMs}, {QStringLiteral(":uuid"), minecraftUuid}});
    QList<ActiveSanction> sanctions;
    while (query.next()) {
        // Only an expiry of 'at' carries an end time. An unknown one is passed on without an end,
        // just like a permanent one, in line with activeAt().
        const bool ends = query.value(2).toString() == QLatin1String("at");
        sanctions.append({query.value(0).toString(), query.value(1).toString(),
                          ends ? std::optional<qint64>(query.value(3).toLongLong()) : std::nullopt,
                          query.value(4).toString()});
    }
    return sanctions;
}

} // namespace devserver
