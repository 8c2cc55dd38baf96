#pragma once

#include "ApiClient.h"

#include <QCoreApplication>

// The request rules of "/staff/players": the answer is parsed before its status, and a failed
// status reads as the answer's `error`, else "HTTP " and the status. The career panel's rule
// reads no `error`.
class PlayerRequests
{
    Q_DECLARE_TR_FUNCTIONS(PlayerRequests)
public:
    static constexpr int TimeoutMs = 10000;

    // Every byte of the UTF-8 form as "%XX" except A–Z a–z 0–9 - _ . ! ~ * ' ( ).
    static QString uriComponent(const QString &text);
    static QString searchPath(const QString &term);
    // The id as it is, but for the characters that would end its path segment.
    static QString accountPath(const QString &id);
    static QString careerPath(const QString &id);

    static ApiRequest page(const QString &path, const QString &token, std::optional<QJsonValue> body = std::nullopt);
    static ApiRequest career(const QString &id, const QString &token);
};
