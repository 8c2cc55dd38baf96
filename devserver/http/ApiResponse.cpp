/*
 * Builds the kinds of answer a handler can give. Each function starts from a default response with
 * status Ok and sets only what its kind needs, so the transport tells them apart by which member
 * is set.
 */
#include "ApiResponse.h"

namespace devserver {

ApiResponse ApiResponse::json(const QJsonObject &body, Status status)
{
    ApiResponse response;
    response.status = status;
    response.body = body;
    return response;
}

ApiResponse ApiResponse::error(Status status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

ApiResponse ApiResponse::noContent()
{
    ApiResponse response;
    response.status = Status::NoContent;
    return response;
}

ApiResponse ApiResponse::raw(const QByteArray &bytes, const QByteArray &contentType)
{
    ApiResponse response;
    response.bytes = bytes;
    response.bytesType = contentType;
    return response;
}

// The handler must keep its own reference until it resolves: the server drops this one after
// registering its sink.
ApiResponse ApiResponse::later(std::shared_ptr<DeferredResponse> deferred)
{
    ApiResponse response;
    response.deferred = std::move(deferred);
    return response;
}

// The file's size() becomes the Content-Length, so it must be known before sending starts.
ApiResponse ApiResponse::stream(std::shared_ptr<QIODevice> file)
{
    ApiResponse response;
    response.file = std::move(file);
    return response;
}

} // namespace devserver
