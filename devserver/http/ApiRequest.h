#pragma once

#include "HttpMethod.h"
#include "auth/Account.h"

#include <QHash>
#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

namespace devserver {

// Everything a handler may look at, already parsed.
struct ApiRequest
{
    Method method = Method::Unknown;
    QString path;                          // decoded, without the query
    QHash<QString, QString> pathParams;    // "<id>" segments of the route, decoded
    QUrlQuery query;
    QJsonObject body;                      // empty when the request had no body
    QString bearerToken;                   // as sent; empty without "Authorization: Bearer"
    std::optional<Principal> principal;    // set only when the bearer token is valid
};

} // namespace devserver
