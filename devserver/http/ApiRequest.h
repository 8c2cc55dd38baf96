#pragma once

#include "HttpMethod.h"
#include "auth/Account.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

namespace devserver {

// Everything a handler may look at, already parsed and its access already granted.
struct ApiRequest
{
    Method method = Method::Unknown;
    QString path;                          // decoded, without the query
    QHash<QString, QString> pathParams;    // "<id>" segments of the route, decoded
    QUrlQuery query;
    QJsonObject body;                      // empty when the request had no body
    std::optional<Principal> principal;    // the caller, on every route that is not open to anyone
    QHostAddress peer;                     // the client's address

    // The caller's account with its roles and permissions; only on routes that need one.
    const Account &account() const
    {
        Q_ASSERT(principal);
        return principal->account;
    }
};

} // namespace devserver
