#pragma once

#include <QHttpServerResponder>
#include <QJsonObject>
#include <QList>

#include <optional>
#include <utility>

namespace devserver {

// What a handler answers: a status with a JSON object, or no body at all (204).
struct ApiResponse
{
    using Status = QHttpServerResponder::StatusCode;
    using Header = std::pair<QByteArray, QByteArray>;

    Status status = Status::Ok;
    std::optional<QJsonObject> body;
    QList<Header> headers;

    static ApiResponse json(const QJsonObject &body, Status status = Status::Ok);
    // Every failure carries {"error": message} so clients can show it as is.
    static ApiResponse error(Status status, const QString &message);
    static ApiResponse noContent();

    int statusCode() const { return int(status); }
};

} // namespace devserver
