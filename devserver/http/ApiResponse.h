#pragma once

#include "DeferredResponse.h"

#include <QHttpServerResponder>
#include <QIODevice>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>
#include <utility>

namespace devserver {

// What a handler answers: a status with a JSON object, bytes of another type (a picture),
// or no body at all (204); or the promise of an answer that comes later.
struct ApiResponse
{
    using Status = QHttpServerResponder::StatusCode;
    using Header = std::pair<QByteArray, QByteArray>;

    Status status = Status::Ok;
    std::optional<QJsonObject> body;
    std::optional<QByteArray> bytes;               // with bytesType, when body is unset
    QByteArray bytesType;
    QList<Header> headers;
    std::shared_ptr<DeferredResponse> deferred;   // set: everything else is unused
    std::shared_ptr<QIODevice> file;              // set: its bytes are the body, sent as read

    static ApiResponse json(const QJsonObject &body, Status status = Status::Ok);
    // Every failure carries {"error": message} so clients can show it as is.
    static ApiResponse error(Status status, const QString &message);
    static ApiResponse noContent();
    static ApiResponse raw(const QByteArray &bytes, const QByteArray &contentType);
    static ApiResponse later(std::shared_ptr<DeferredResponse> deferred);
    // An open file, sent as application/octet-stream.
    static ApiResponse stream(std::shared_ptr<QIODevice> file);

    int statusCode() const { return int(status); }
};

} // namespace devserver
