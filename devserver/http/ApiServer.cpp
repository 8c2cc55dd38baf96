#include "ApiServer.h"

#include "HttpMethod.h"
#include "RequestDispatcher.h"
#include "common/ServerLog.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>

namespace devserver {

namespace {

bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    return request.value(QByteArrayLiteral("Upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0;
}

void write(QHttpServerResponder &responder, const ApiResponse &response, bool withBody)
{
    responder.writeStatusLine(response.status);
    for (const ApiResponse::Header &header : response.headers)
        responder.writeHeader(header.first, header.second);
    QByteArray body;
    if (response.body) {
        body = QJsonDocument(*response.body).toJson(QJsonDocument::Compact);
        responder.writeHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    }
    // A 204 must not carry a length; everything else does, so connections can be reused.
    if (response.status != ApiResponse::Status::NoContent)
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    // Also ends the headers, so it runs even when the body is held back.
    responder.writeBody(withBody ? body : QByteArray());
}

void respond(QHttpServerResponder responder, const QHttpServerRequest &request, const ApiResponse &response,
             const QElapsedTimer &timer)
{
    // A HEAD answer announces the length but must not send the bytes, or the next
    // answer on the connection would start inside them.
    write(responder, response, request.method() != Method::Head);
    // The encoded path keeps control characters out of the log; the query is left out.
    logLine(QStringLiteral("%1 %2 %3 %4ms")
                .arg(QString::fromLatin1(methodName(request.method())), request.url().path(QUrl::FullyEncoded),
                     QString::number(response.statusCode()), QString::number(timer.elapsed())));
}

} // namespace

ApiServer::ApiServer(const RequestDispatcher &dispatcher, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_dispatcher(dispatcher)
{
}

bool ApiServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Qt asks about an upgrade here first and answers it with missingHandler() unless
    // this returns true without writing; that is where the chat socket on /ws will go.
    if (isWebSocketUpgrade(request))
        return false;

    QElapsedTimer timer;
    timer.start();
    const IncomingRequest incoming{request.method(), request.url().path(QUrl::FullyEncoded), request.query(),
                                   request.body(), request.value(QByteArrayLiteral("Authorization"))};
    respond(makeResponder(request, socket), request, m_dispatcher.dispatch(incoming), timer);
    return true;
}

void ApiServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QElapsedTimer timer;
    timer.start();
    respond(makeResponder(request, socket), request,
            ApiResponse::error(ApiResponse::Status::NotFound, QStringLiteral("Not found")), timer);
}

} // namespace devserver
