#pragma once

#include "ApiClient.h"

#include <QCoreApplication>

// The request rule of every call of the News page.
class NewsRequests
{
    Q_DECLARE_TR_FUNCTIONS(NewsRequests)
public:
    static constexpr int TimeoutMs = 10000;

    static ApiRequest request(const QString &path, const QString &token, std::optional<QJsonValue> body = std::nullopt);
    // Article ids go into paths as they are.
    static QString articlePath(const QString &id, const QString &subPath);
};
