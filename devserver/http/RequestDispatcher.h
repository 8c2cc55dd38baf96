#pragma once

#include "ApiResponse.h"
#include "HttpMethod.h"

#include <QHostAddress>
#include <QUrlQuery>

namespace devserver {

class Authenticator;
class Router;

// A request as it came off the wire, before routing.
struct IncomingRequest
{
    Method method = Method::Unknown;
    QString encodedPath;
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization;   // the Authorization header's value
    QHostAddress peer;
};

// Routes a request, grants or refuses the route's access, and prepares what its handler
// sees: the calling account, path parameters and the JSON body. Answers 404/405/401/403/400
// itself, and 500 when storage fails underneath a handler.
class RequestDispatcher
{
public:
    RequestDispatcher(const Router &router, Authenticator &authenticator);

    ApiResponse dispatch(const IncomingRequest &request) const;

private:
    const Router &m_router;
    Authenticator &m_authenticator;
};

} // namespace devserver
