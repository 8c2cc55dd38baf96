#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace devserver {

class Database;

struct PlayerAccount
{
    QString id;
    QString name;
    QString email;
    QString rank;
    QString staffRole;
    QString language;
    QString joinedAt;        // ISO 8601
    QString minecraftUuid;   // empty when no profile is linked
    QString minecraftName;
    bool banned = false;     // an active ban at the time asked about
};

struct PunishmentEntry
{
    enum class Expiry { At, Permanent, Unknown };

    qint64 id = 0;
    QString number;
    QString kind;
    QString reason;
    QString duration;
    QString author;
    std::optional<qint64> issuedAt;    // ms since the epoch; none on legacy records
    Expiry expiry = Expiry::Unknown;
    qint64 expiresAt = 0;              // with Expiry::At
    QString date;                      // ISO 8601
    std::optional<qint64> revokedAt;
    QString revokedBy;
    QString revokeReason;

    // Issued, not revoked and not yet over: what the game enforces.
    bool activeAt(qint64 nowMs) const;
};

struct PlayerAuditLine
{
    QString at;      // ISO 8601
    QString actor;
    QString action;
    QString detail;
};

// What a staff account may do to player accounts: any one of its roles granting a right is enough.
struct ModerationRights
{
    bool canCreate = false;   // bans, mutes and warnings
    bool canRevoke = false;
    bool canNote = false;
    bool readEmail = false;   // see e-mail addresses and search by them
};

// A ban or mute in force, for the game to enforce.
struct ActiveSanction
{
    QString kind;             // "BAN" or "MUTE"
    QString minecraftUuid;
    std::optional<qint64> expiresAt;  // none: permanent
    QString reason;
};

// The hub accounts of the players with their records, audit trail and statistics.
class PlayerAccountStore
{
public:
    static constexpr int MaxSearchAnswers = 200;

    explicit PlayerAccountStore(const Database &database);

    // Accounts whose name or id, and with byEmail also e-mail, contains the term without
    // regard to case; all when the term is empty. By name, at most MaxSearchAnswers.
    QList<PlayerAccount> search(const QString &term, bool byEmail, qint64 nowMs) const;
    std::optional<PlayerAccount> find(const QString &id, qint64 nowMs) const;

    // Newest first.
    QList<PunishmentEntry> records(const QString &accountId) const;
    std::optional<PunishmentEntry> record(const QString &accountId, qint64 recordId) const;
    std::optional<QString> language(const QString &accountId) const;
    QList<QPair<QString, double>> metrics(const QString &accountId) const;
    // Newest first.
    QList<PlayerAuditLine> audit(const QString &accountId) const;

    // The new record's id; its number follows the highest one given so far.
    qint64 addRecord(const QString &accountId, const PunishmentEntry &entry);
    void revoke(qint64 recordId, qint64 atMs, const QString &by, const QString &reason);
    void addAudit(const QString &accountId, const PlayerAuditLine &line);

    ModerationRights rightsOf(qint64 staffAccountId) const;
    // Of every linked account, or of one Minecraft profile; oldest first.
    QList<ActiveSanction> activeSanctions(qint64 nowMs, const QString &minecraftUuid = QString()) const;

private:
    const Database &m_database;
};

} // namespace devserver
