/*
 * Takes a request from route lookup to an answer. The checks for an ordinary request run in the
 * order path, method, access, body, and the first that fails supplies the response. A request
 * whose body may be streamed passes the same access check on its head alone and then goes to the
 * route's stream opener instead of its handler. Both ways share only the router and the
 * authenticator, held by reference, so both must outlive the dispatcher.
 */
#include "RequestDispatcher.h"

#include "Router.h"
#include "auth/Authenticator.h"
#include "common/ServerLog.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// The scheme matches in any letter case: "Bearer abc" gives "abc". A missing header, another
// scheme, or a scheme with nothing after it gives an empty string, which admit treats as no token
// sent.
QString bearerToken(const QByteArray &authorization)
{
    static const QByteArray scheme = QByteArrayLiteral("bearer ");
    // The size test has to come first, because first() needs at least that many bytes.
    if (authorization.size() <= scheme.size() || !authorization.first(scheme.size()).toLower().startsWith(scheme))
        return QString();
    return QString::fromLatin1(authorization.mid(scheme.size()).trimmed());
}

ApiResponse methodNotAllowed(const QList<Method> &allowed)
{
    QByteArrayList names;
    for (Method method : allowed)
        names.append(methodName(method));
    ApiResponse response = ApiResponse::error(Status::MethodNotAllowed, QStringLiteral("Method not allowed"));
    response.headers.append({QByteArrayLiteral("Allow"), names.join(", ")});
    return response;
}

// Fills in the body's object; the refusal when there is a body and it is not a JSON object.
std::optional<ApiResponse> readBody(const QByteArray &body, QJsonObject *object)
{
    // An empty body is no error: the object is left untouched, so the handler sees it empty. A
    // body of blanks alone is not empty and fails in the parser.
    if (body.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Malformed JSON body: %1").arg(error.errorString()));
    if (!document.isObject())
        return ApiResponse::error(Status::BadRequest, QStringLiteral("The JSON body must be an object"));
    *object = document.object();
    return std::nullopt;
}

ApiResponse storageFailure(const StorageError &error)
{
    // The detail goes to the log only; the client gets a fixed text.
    logLine(QStringLiteral("storage error: %1").arg(QString::fromStdString(error.what())));
    return ApiResponse::error(Status::InternalServerError, QStringLiteral("Internal server error"));
}

} // namespace

RequestDispatcher::RequestDispatcher(const Router &router, Authenticator &authenticator)
    : m_router(router)
    , m_authenticator(authenticator)
{
}

std::variant<ApiResponse, ApiRequest> RequestDispatcher::admit(const IncomingRequest &incoming,
                                                               const Router::Route &route, Router::Match &match) const
{
    ApiRequest request;
    // Open routes never look at a token, so their calls leave the sessions alone.
    if (route.access.level() != Access::Level::Anyone) {
        const QString token = bearerToken(incoming.authorization);
        request.principal = m_authenticator.resolve(token, QDateTime::currentDateTimeUtc());
        // The second argument separates a request without a token from one whose token was sent,
        // whatever it resolved to.
        if (auto refused = route.access.refusal(request.principal, !token.isEmpty()))
            return *refused;
    }
    request.method = incoming.method;
    request.path = QUrl::fromPercentEncoding(incoming.encodedPath.toUtf8());
    // Empties match.params, so the caller must not read them afterwards. The route is unaffected,
    // since it lives in the router and not in the match.
    request.pathParams = std::move(match.params);
    request.query = incoming.query;
    request.peer = incoming.peer;
    return request;
}

ApiResponse RequestDispatcher::dispatch(const IncomingRequest &incoming) const
{
    Router::Match match = m_router.match(incoming.method, incoming.encodedPath);
    if (!match.pathKnown())
        return ApiResponse::error(Status::NotFound, QStringLiteral("Not found"));
    if (!match.route)
        return methodNotAllowed(match.allowedMethods);
    const Router::Route &route = *match.route;

    // The try covers admit as well as the handler, so a StorageError from the token lookup also
    // becomes a 500. Other exception types pass through.
    try {
        std::variant<ApiResponse, ApiRequest> admitted = admit(incoming, route, match);
        if (ApiResponse *refused = std::get_if<ApiResponse>(&admitted))
            return *refused;
        ApiRequest &request = std::get<ApiRequest>(admitted);
        // Only a caller who may use the route learns what is wrong with the body.
        if (auto invalid = readBody(incoming.body, &request.body))
            return *invalid;
        return route.handler(request);
    } catch (const StorageError &error) {
        return storageFailure(error);
    }
}

std::optional<std::variant<ApiResponse, BodySink>> RequestDispatcher::openStream(const IncomingRequest &head) const
{
    Router::Match match = m_router.match(head.method, head.encodedPath);
    // An unknown path or an unsupported method gives nothing here as well; dispatch is what turns
    // those into 404 and 405.
    if (!match.route || !match.route->stream || match.route->stream->contentType != head.contentType)
        return std::nullopt;
    const Router::StreamIntake &intake = *match.route->stream;
    // Compares the declared length, before the token is looked up. A body of exactly maxBytes
    // passes.
    if (head.contentLength > intake.maxBytes) {
        return ApiResponse::error(Status::PayloadTooLarge,
                                  QStringLiteral("The body is larger than %1 bytes").arg(intake.maxBytes));
    }
    try {
        std::variant<ApiResponse, ApiRequest> admitted = admit(head, *match.route, match);
        if (ApiResponse *refused = std::get_if<ApiResponse>(&admitted))
            return *refused;
        return intake.open(std::get<ApiRequest>(admitted));
    } catch (const StorageError &error) {
        return storageFailure(error);
    }
}

} // namespace devserver
