#include "OverviewStore.h"

#include "Database.h"

namespace devserver {

OverviewStore::OverviewStore(const Database &database)
    : m_database(database)
{
}

OverviewCounts OverviewStore::counts() const
{
    return {
        count(QStringLiteral("SELECT COUNT(*) FROM support_tickets WHERE status <> :closed"),
              {{QStringLiteral(":closed"), QStringLiteral("closed")}}),
        count(QStringLiteral("SELECT COUNT(*) FROM player_reports WHERE status NOT IN (:resolved, :dismissed)"),
              {{QStringLiteral(":resolved"), QStringLiteral("resolved")},
               {QStringLiteral(":dismissed"), QStringLiteral("dismissed")}}),
        count(QStringLiteral("SELECT COUNT(*) FROM players"), {}),
    };
}

qint64 OverviewStore::count(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery query = m_database.exec(sql, params);
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace devserver
