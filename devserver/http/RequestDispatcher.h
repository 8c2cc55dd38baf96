#pragma once

#include "ApiResponse.h"
#include "BodySink.h"
#include "HttpMethod.h"
#include "Router.h"

#include <QHostAddress>
#include <QUrlQuery>

namespace devserver {

class Authenticator;

// A request as it came off the wire, before routing.
struct IncomingRequest
{
    Method method = Method::Unknown;
    QString encodedPath;
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization;   // the Authorization header's value
    QHostAddress peer;
    QByteArray contentType;     // the media type alone, lower case; empty without a body
    qint64 contentLength = 0;
};

// Routes a request, grants or refuses the route's access, and prepares what its handler
// sees: the calling account, path parameters and the JSON body. Answers 404/405/401/403/400
// itself, and 500 when storage fails underneath a handler.
class RequestDispatcher
{
public:
    RequestDispatcher(const Router &router, Authenticator &authenticator);

    ApiResponse dispatch(const IncomingRequest &request) const;
    // For a request whose head is in and whose body is not: nothing when its route takes
    // no stream of that type (the body is then read whole, as JSON); else the refusal,
    // among them 413 for a body longer than the route takes, or where the body goes.
    std::optional<std::variant<ApiResponse, BodySink>> openStream(const IncomingRequest &head) const;

private:
    // The handler's view of the request once its route's access is granted; else the refusal.
    std::variant<ApiResponse, ApiRequest> admit(const IncomingRequest &incoming, const Router::Route &route,
                                                Router::Match &match) const;

    const Router &m_router;
    Authenticator &m_authenticator;
};

} // namespace devserver
