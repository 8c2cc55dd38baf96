#pragma once

#include "ApiResponse.h"

#include <QByteArray>
#include <QList>

#include <variant>

namespace devserver {

// The request line and header fields of one HTTP/1.x request, checked for framing:
// the body is exactly contentLength bytes, never chunked.
struct RequestHead
{
    using Field = std::pair<QByteArray, QByteArray>;

    QByteArray method;               // as sent, e.g. "GET"
    QByteArray target;               // origin form: path and query, still percent-encoded
    int minorVersion = 1;            // HTTP/1.<minorVersion>
    QList<Field> fields;             // names in lower case, values without surrounding blanks
    qint64 contentLength = 0;

    // The first value of the field, empty when absent. name in lower case.
    QByteArray field(QByteArrayView name) const;
    bool hasField(QByteArrayView name) const;
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 does not keep it.
    bool keepsConnection() const;
    bool expectsContinue() const;
};

struct HeadRefusal
{
    ApiResponse::Status status;
    QString message;
};

// head is everything before the blank line that ends the header section.
std::variant<RequestHead, HeadRefusal> parseRequestHead(QByteArrayView head);

} // namespace devserver
