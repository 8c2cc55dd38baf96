#pragma once

#include <QHttpServerRequest>

namespace devserver {

using Method = QHttpServerRequest::Method;

// The request line's spelling, e.g. "GET"; "UNKNOWN" for a method Qt does not parse.
QByteArray methodName(Method method);
// The method a request line names; Unknown for any other token.
Method parseMethod(QByteArrayView name);

} // namespace devserver
