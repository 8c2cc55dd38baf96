/*
 * Converts between the method enumeration and its spelling on the request line. Parsing searches
 * the spellings the other way round, so the switch is the one place where they are written.
 */
#include "HttpMethod.h"

namespace devserver {

QByteArray methodName(Method method)
{
    switch (method) {
    case Method::Get: return QByteArrayLiteral("GET");
    case Method::Put: return QByteArrayLiteral("PUT");
    case Method::Delete: return QByteArrayLiteral("DELETE");
    case Method::Post: return QByteArrayLiteral("POST");
    case Method::Head: return QByteArrayLiteral("HEAD");
    case Method::Options: return QByteArrayLiteral("OPTIONS");
    case Method::Patch: return QByteArrayLiteral("PATCH");
    case Method::Connect: return QByteArrayLiteral("CONNECT");
    case Method::Trace: return QByteArrayLiteral("TRACE");
    default: return QByteArrayLiteral("UNKNOWN");
    }
}

Method parseMethod(QByteArrayView name)
{
    // A method missing from this list parses as Unknown even when the switch names it. The
    // comparison is exact, so "get" gives Unknown too.
    for (Method method : {Method::Get, Method::Put, Method::Delete, Method::Post, Method::Head, Method::Options,
                          Method::Patch, Method::Connect, Method::Trace}) {
        if (methodName(method) == name)
            return method;
    }
    return Method::Unknown;
}

} // namespace devserver
