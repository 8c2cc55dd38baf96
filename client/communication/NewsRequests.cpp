/*
 * Builds the News page's API requests, all with the same ten-second timeout and failure rule, and
 * with a body only when one is given.
 */
#include "NewsRequests.h"

ApiRequest NewsRequests::request(const QString &path, const QString &token, std::optional<QJsonValue> body)
{
    ApiRequest result;
    result.path = path;
    result.token = token;
    result.timeoutMs = TimeoutMs;
    result.body = std::move(body);
    result.rule = FailureRule::prefixed(tr("API "), FailureRule::Body::ErrorLenient);
    return result;
}

QString NewsRequests::articlePath(const QString &id, const QString &subPath)
{
    return QStringLiteral("/news/") + id + subPath;
}
