#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One account of the search answer.
struct PlayerSummary
{
    QString id;
    QString name;
    QString email;
    QString rank;
    QString staffRole;
    QString minecraftUuid;
    QString minecraftName;
    bool banned = false;
    std::optional<QDateTime> joined;

    static std::optional<PlayerSummary> read(const QJsonValue &value);
    bool operator==(const PlayerSummary &) const = default;
};

// The search answer: the accounts found and what the signed-in staff member may do.
struct PlayerList
{
    QList<PlayerSummary> players;
    bool canCreate = false;
    bool canRevoke = false;
    bool canNote = false;

    static std::optional<PlayerList> read(const QJsonValue &body);
    const PlayerSummary *find(const QString &id) const;
};

// A time of a punishment: a moment, "no end" (null) or not given at all.
struct PunishmentTime
{
    enum class Kind { Absent, Null, At };
    Kind kind = Kind::Absent;
    qint64 ms = 0;

    static PunishmentTime read(const QJsonValue &value);
    bool operator==(const PunishmentTime &) const = default;
};

struct PunishmentRecord
{
    QString id;
    QString punishmentId;
    QString type;
    QString reason;
    QString duration;
    QString author;
    std::optional<qint64> issuedAt;
    PunishmentTime expiresAt;
    QString dateText;                 // as received
    std::optional<QDateTime> date;
    std::optional<qint64> revokedAt;  // set: present, not empty, not zero
    QString revokedBy;
    QString revokeReason;

    static std::optional<PunishmentRecord> read(const QJsonValue &value);
    bool isNote() const { return type == QLatin1String("NOTE"); }
    // The number people see, or the id when there is none.
    QString shownNumber() const { return punishmentId.isEmpty() ? id : punishmentId; }
    bool operator==(const PunishmentRecord &) const = default;
};

// The detail answer of one account.
struct PlayerDetail
{
    QList<PunishmentRecord> records;
    QString language;
    std::optional<QString> connection;
    std::optional<QHash<QString, double>> metrics;   // only numbers are kept

    static std::optional<PlayerDetail> read(const QJsonValue &body);
};
