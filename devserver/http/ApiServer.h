#pragma once

#include "HttpConnection.h"
#include "TransportLimits.h"

#include <QList>
#include <QObject>

#include <functional>

#include <optional>

class QTcpServer;
class QTcpSocket;

namespace devserver {

class RequestDispatcher;
struct IncomingRequest;

// The HTTP/1.1 server in front of the dispatcher: connections within the limits, only
// requests addressed to this server's own loopback name and port, one log line each.
// A WebSocket upgrade on the socket path leaves HTTP: after the same checks as any request,
// the connection is handed to the socket's owner.
class ApiServer : public QObject
{
public:
    ApiServer(const RequestDispatcher &dispatcher, const TransportLimits &limits, QObject *parent = nullptr);
    ~ApiServer() override;

    // Takes over a listening server and serves from the event loop.
    void bind(QTcpServer *listener);
    // GET upgrade requests to path (e.g. "/ws") go to take, with their bytes unread.
    void upgradeOn(const QString &path, std::function<void(QTcpSocket *)> take);

private:
    void accept();
    bool makeRoom();
    HttpConnection::HeadVerdict screen(const RequestHead &head, const QHostAddress &peer) const;
    void handle(HttpConnection &connection, const RequestHead &head, const QByteArray &body);

    const RequestDispatcher &m_dispatcher;
    TransportLimits m_limits;
    QTcpServer *m_listener = nullptr;
    QList<HttpConnection *> m_connections;
    QString m_upgradePath;
    std::function<void(QTcpSocket *)> m_takeUpgrade;
};

} // namespace devserver
