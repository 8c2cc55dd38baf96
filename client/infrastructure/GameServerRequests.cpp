#include "GameServerRequests.h"

#include <QUrl>

namespace GameServerRequests {

QString serverPath(const QString &id, const QString &subPath)
{
    return QStringLiteral("/staff/game/servers/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) + subPath;
}

ApiRequest request(const QString &path, const QString &token, int timeoutMs, std::optional<QJsonValue> body)
{
    ApiRequest result;
    result.path = path;
    result.token = token;
    result.timeoutMs = timeoutMs;
    result.body = std::move(body);
    result.rule = FailureRule::fixed(QStringLiteral("Server request failed"), FailureRule::Body::ErrorParsedFirst);
    return result;
}

QString failureText(const Failure &failure, const QString &fallback)
{
    return failure.message.isEmpty() ? fallback : failure.message;
}

} // namespace GameServerRequests
