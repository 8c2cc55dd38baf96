/*
 * Adapts a QWebSocket to the RealtimeSocket signals, folding errors and disconnections into a
 * single closed().
 */
#include "RealtimeSocket.h"

#include <QWebSocket>

namespace {

class WebSocket final : public RealtimeSocket
{
public:
    WebSocket(const QUrl &url, QObject *parent) : RealtimeSocket(parent)
    {
        connect(&m_socket, &QWebSocket::connected, this, &RealtimeSocket::opened);
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &RealtimeSocket::messageArrived);
        // messageArrived() carries no payload, so text and binary messages look alike to
        // listeners.
        connect(&m_socket, &QWebSocket::binaryMessageReceived, this, &RealtimeSocket::messageArrived);
        connect(&m_socket, &QWebSocket::disconnected, this, &WebSocket::end);
        // A refused or failed attempt may not report a disconnection.
        connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &WebSocket::end);
        // Opened last, once every signal is connected.
        m_socket.open(url);
    }

    ~WebSocket() override
    {
        // Disconnected first, so that abort() cannot emit closed() from a half-destroyed object.
        m_socket.disconnect(this);
        m_socket.abort();
    }

    void sendText(const QString &text) override { m_socket.sendTextMessage(text); }

private:
    void end()
    {
        // One failure can report both an error and a disconnection; only the first emits closed().
        if (m_ended)
            return;
        m_ended = true;
        Q_EMIT closed();
    }

    QWebSocket m_socket;
    bool m_ended = false;
};

} // namespace

RealtimeSocket *WebSocketConnector::open(const QUrl &url, QObject *parent)
{
    return new WebSocket(url, parent);
}
