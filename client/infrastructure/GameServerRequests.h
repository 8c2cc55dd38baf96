#pragma once

#include "ApiClient.h"

// The request rule of every call under "/staff/game/servers": the answer is parsed before
// its status, and a failed status reads as the answer's `error` text.
namespace GameServerRequests {

QString serverPath(const QString &id, const QString &subPath = QString());
ApiRequest request(const QString &path, const QString &token, int timeoutMs,
                   std::optional<QJsonValue> body = std::nullopt);
// Form-encoded name=value pairs joined by "&", space as "+".
QString formQuery(const QList<QPair<QString, QString>> &pairs);
// The failure's text, or the area's own text for a failure that carries none.
QString failureText(const Failure &failure, const QString &fallback);

} // namespace GameServerRequests
