#pragma once

#include "HttpConnection.h"
#include "TransportLimits.h"

#include <QList>
#include <QObject>

#include <optional>

class QTcpServer;

namespace devserver {

class RequestDispatcher;
struct IncomingRequest;

// The HTTP/1.1 server in front of the dispatcher: connections within the limits, only
// requests addressed to this server's own loopback name and port, one log line each.
// "/ws" is kept free for the chat WebSocket; upgrade requests are refused with 404 for now.
class ApiServer : public QObject
{
public:
    ApiServer(const RequestDispatcher &dispatcher, const TransportLimits &limits, QObject *parent = nullptr);
    ~ApiServer() override;

    // Takes over a listening server and serves from the event loop.
    void bind(QTcpServer *listener);

private:
    void accept();
    bool makeRoom();
    HttpConnection::HeadVerdict screen(const RequestHead &head, const QHostAddress &peer) const;
    void handle(HttpConnection &connection, const RequestHead &head, const QByteArray &body);

    const RequestDispatcher &m_dispatcher;
    TransportLimits m_limits;
    QTcpServer *m_listener = nullptr;
    QList<HttpConnection *> m_connections;
};

} // namespace devserver
