#pragma once

#include <QVariantMap>

namespace devserver {

class Database;

struct OverviewCounts
{
    qint64 openTickets = 0;        // neither resolved nor closed
    qint64 unresolvedReports = 0;  // neither resolved nor dismissed
    qint64 registeredPlayers = 0;
};

// The counts on the staff dashboard, each from its own query.
class OverviewStore
{
public:
    explicit OverviewStore(const Database &database);

    OverviewCounts counts() const;

private:
    qint64 count(const QString &sql, const QVariantMap &params) const;

    const Database &m_database;
};

} // namespace devserver
