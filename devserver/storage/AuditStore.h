#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

namespace devserver {

class Database;

struct AuditLine
{
    qint64 id = 0;
    QDateTime createdAt;
    std::optional<QString> actor;   // none when the account is gone
    QString action;
};

// The two trails: the staff audit (who changed what, across every family) and each account's
// own security history (sign-ins, sign-outs, ended sessions).
class AuditStore
{
public:
    static constexpr int ListLimit = 200;

    explicit AuditStore(Database &database);

    void staff(qint64 actorId, const QString &action);
    QList<AuditLine> staffLines() const;   // newest first

    void security(qint64 accountId, const QString &action);
    QList<AuditLine> securityLines(qint64 accountId) const;   // newest first, without actor

private:
    Database &m_database;
};

} // namespace devserver
