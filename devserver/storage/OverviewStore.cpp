/*
 * Gathers the dashboard figures by running one COUNT query after another through count() and
 * returning the results together.
 */
#include "OverviewStore.h"

#include "Database.h"

namespace devserver {

OverviewStore::OverviewStore(const Database &database)
    : m_database(database)
{
}

OverviewCounts OverviewStore::counts() const
{
    // The values fill OverviewCounts by position, so the queries must stay in the order of its
    // fields. A status outside the two listed counts as open.
    return {
        count(QStringLiteral("SELECT COUNT(*) FROM tickets WHERE status NOT IN (:resolved, :closed)"),
              {{QStringLiteral(":resolved"), QStringLiteral("RESOLVED")}, {QStringLiteral(":closed"), QStringLiteral("CLOSED")}}),
        count(QStringLiteral("SELECT COUNT(*) FROM reports WHERE status NOT IN (:resolved, :dismissed)"),
              {{QStringLiteral(":resolved"), QStringLiteral("RESOLVED")},
               {QStringLiteral(":dismissed"), QStringLiteral("DISMISSED")}}),
        count(QStringLiteral("SELECT COUNT(*) FROM players"), {}),
    };
}

qint64 OverviewStore::count(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery query = m_database.exec(sql, params);
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace devserver
