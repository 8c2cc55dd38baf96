#pragma once

#include "ApiClient.h"

#include <QCoreApplication>

// The request rule of every call under "/staff/game/servers": the answer is parsed before
// its status, and a failed status reads as the answer's `error` text.
class GameServerRequests
{
    Q_DECLARE_TR_FUNCTIONS(GameServerRequests)
public:
    static QString serverPath(const QString &id, const QString &subPath = QString());
    static ApiRequest request(const QString &path, const QString &token, int timeoutMs,
                              std::optional<QJsonValue> body = std::nullopt);
    // Form-encoded name=value pairs joined by "&", space as "+".
    static QString formQuery(const QList<QPair<QString, QString>> &pairs);
    // The failure's text, or the area's own text for a failure that carries none.
    static QString failureText(const Failure &failure, const QString &fallback);
};
