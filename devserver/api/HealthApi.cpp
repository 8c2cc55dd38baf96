/*
 * Answers GET /health by running one query against the database and reporting the outcome in the
 * body, together with the current UTC time.
 */
#include "HealthApi.h"

#include "common/ServerLog.h"
#include "common/Timestamp.h"
#include "http/Router.h"
#include "storage/Database.h"

namespace devserver {

HealthApi::HealthApi(const Database &database)
    : m_database(database)
{
}

void HealthApi::addRoutes(Router &router)
{
    router.add(Method::Get, QStringLiteral("/health"), Access::anyone(),
               [this](const ApiRequest &r) { return health(r); });
}

// A StorageError is caught here and logged, so a failing database still gives a JSON answer with
// "degraded" and "unavailable" instead of an exception leaving the handler.
ApiResponse HealthApi::health(const ApiRequest &) const
{
    // Starts false because a throwing query skips the assignment below.
    bool connected = false;
    try {
        // Reads the schema, not just "SELECT 1": a database without one is no use.
        connected = m_database.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")).next();
    } catch (const StorageError &error) {
        logLine(QStringLiteral("health check failed: %1").arg(QString::fromStdString(error.what())));
    }
    return ApiResponse::json({
        {QStringLiteral("status"), connected ? QStringLiteral("ok") : QStringLiteral("degraded")},
        {QStringLiteral("database"), connected ? QStringLiteral("connected") : QStringLiteral("unavailable")},
        {QStringLiteral("time"), isoTimestamp(QDateTime::currentDateTimeUtc())},
    });
}

} // namespace devserver
