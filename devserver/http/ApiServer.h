#pragma once

#include <QAbstractHttpServer>

namespace devserver {

class RequestDispatcher;

// Qt's HTTP server feeding the dispatcher, one log line per request.
// "/ws" is kept free for the chat WebSocket; upgrade requests are refused with 404 for now.
class ApiServer : public QAbstractHttpServer
{
public:
    explicit ApiServer(const RequestDispatcher &dispatcher, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    const RequestDispatcher &m_dispatcher;
};

} // namespace devserver
