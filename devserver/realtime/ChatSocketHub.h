#pragma once

#include <QList>
#include <QObject>

class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace devserver {

class Authenticator;

// The chat's realtime sockets. A socket must send its token as its first and only
// message ({"token": …}, a valid staff session) within TokenWaitMs; anything else closes
// it. Every authorised socket hears about each change of chat data; the message carries
// no data, clients load the channel again. A socket lives no longer than the session that
// authorised it: when that session is revoked or expires, the socket is closed.
class ChatSocketHub : public QObject
{
public:
    static constexpr int TokenWaitMs = 10000;
    static constexpr qint64 MaxMessageBytes = 4096;

    ChatSocketHub(Authenticator &authenticator, int maxSockets, QObject *parent = nullptr);
    ~ChatSocketHub() override;

    // A TCP connection whose WebSocket upgrade request is still unread in its buffer.
    void take(QTcpSocket *socket);
    void chatChanged();
    void sessionEnded(qint64 sessionId);

private:
    struct Client
    {
        QWebSocket *socket = nullptr;
        QTimer *tokenWait = nullptr;
        bool authorised = false;
        qint64 sessionId = 0;
    };

    void accept();
    void authorise(QWebSocket *socket, const QString &message);
    void endSession(QWebSocket *socket);
    Client *find(QWebSocket *socket);

    Authenticator &m_authenticator;
    int m_maxSockets;
    QWebSocketServer *m_server;
    QList<Client> m_clients;
};

} // namespace devserver
