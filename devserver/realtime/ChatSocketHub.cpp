/*
 * Keeps the list of open chat sockets and tells the authorised ones when chat data changes. A
 * connection enters through take, comes back upgraded in accept, and waits there for its token
 * under a timer. authorise checks the token and ties the socket to a session, whose end, by expiry
 * or through sessionEnded, closes it by way of endSession. The disconnected signal is what takes a
 * socket out of the list and deletes it.
 */
#include "ChatSocketHub.h"

#include "auth/Authenticator.h"
#include "common/ServerLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <limits>

namespace devserver {

ChatSocketHub::ChatSocketHub(Authenticator &authenticator, int maxSockets, QObject *parent)
    : QObject(parent)
    , m_authenticator(authenticator)
    , m_maxSockets(maxSockets)
    , m_server(new QWebSocketServer(QStringLiteral("keldrown-devserver"), QWebSocketServer::NonSecureMode, this))
{
    // Never listens: the HTTP server hands over the upgrade requests it screened.
    connect(m_server, &QWebSocketServer::newConnection, this, &ChatSocketHub::accept);
}

ChatSocketHub::~ChatSocketHub()
{
    for (const Client &client : std::as_const(m_clients)) {
        // Cut off first, because deleting an open socket can emit disconnected, whose handler
        // would change m_clients during this loop. Left to the QObject parent, the sockets would
        // die only after m_clients itself was gone.
        client.socket->disconnect(this);
        delete client.socket;
    }
}

void ChatSocketHub::take(QTcpSocket *socket)
{
    m_server->handleConnection(socket);
}

void ChatSocketHub::accept()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // Sockets still waiting for their token count as well. A refused one never enters
        // m_clients, so it gets its own deletion on disconnect.
        if (m_clients.size() >= m_maxSockets) {
            logLine(QStringLiteral("refused a chat socket: %1 open").arg(m_clients.size()));
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        // Owned by the socket, so it cannot outlive it or fire on a deleted one.
        auto *tokenWait = new QTimer(socket);
        tokenWait->setSingleShot(true);
        connect(tokenWait, &QTimer::timeout, socket, [socket] { socket->close(QWebSocketProtocol::CloseCodePolicyViolated); });
        tokenWait->start(TokenWaitMs);
        m_clients.append({socket, tokenWait, false});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &message) { authorise(socket, message); });
        connect(socket, &QWebSocket::binaryMessageReceived, socket,
                [socket] { socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // The entry goes at once so that nobody finds a dying socket; the deletion is deferred
            // because the socket is still emitting this signal.
            m_clients.removeIf([socket](const Client &client) { return client.socket == socket; });
            socket->deleteLater();
        });
    }
}

void ChatSocketHub::authorise(QWebSocket *socket, const QString &message)
{
    Client *client = find(socket);
    // The token is the socket's one message; anything after it means nothing.
    if (!client || client->authorised)
        return;
    client->tokenWait->stop();
    // Text that is not a JSON object yields an empty object and so no string here, which ends in
    // the same refusal as an unknown token.
    const QJsonValue token = QJsonDocument::fromJson(message.toUtf8()).object().value(QLatin1String("token"));
    const std::optional<Principal> principal = token.isString() && !token.toString().isEmpty()
        ? m_authenticator.resolve(token.toString(), QDateTime::currentDateTimeUtc())
        : std::nullopt;
    // A valid session of an account that is not staff gets the same answer as a bad token.
    if (!principal || !principal->account.staff) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Invalid token"));
        return;
    }
    client->authorised = true;
    client->sessionId = principal->sessionId;
    const qint64 lifetimeMs = QDateTime::currentDateTimeUtc().msecsTo(principal->sessionExpires);
    // An expiry already past becomes 0 and fires on the next pass of the event loop. The upper
    // limit, about 24.8 days, keeps the cast to int from overflowing. With the socket as context,
    // the timer lapses if the socket is deleted first.
    QTimer::singleShot(int(std::clamp<qint64>(lifetimeMs, 0, std::numeric_limits<int>::max())), socket,
                       [this, socket] { endSession(socket); });
}

void ChatSocketHub::sessionEnded(qint64 sessionId)
{
    QList<QWebSocket *> ended;
    for (const Client &client : std::as_const(m_clients)) {
        // One session may have several sockets. The flag is tested too, as sessionId means
        // something only once authorised.
        if (client.authorised && client.sessionId == sessionId)
            ended.append(client.socket);
    }
    // Closing may disconnect at once, which takes the socket out of the list.
    for (QWebSocket *socket : std::as_const(ended))
        endSession(socket);
}

// The client sees a lost socket; its reconnection is refused, and its next request learns why.
void ChatSocketHub::endSession(QWebSocket *socket)
{
    // The flag drops before the close, because a closing socket can stay listed until it
    // disconnects and chatChanged sends to every entry with the flag set.
    if (Client *client = find(socket))
        client->authorised = false;
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Session ended"));
}

void ChatSocketHub::chatChanged()
{
    for (const Client &client : std::as_const(m_clients)) {
        if (client.authorised)
            client.socket->sendTextMessage(QStringLiteral("{\"type\":\"chat\"}"));
    }
}

// The pointer leads into m_clients and holds only until that list changes, so use it before
// anything that may disconnect a socket.
ChatSocketHub::Client *ChatSocketHub::find(QWebSocket *socket)
{
    for (Client &client : m_clients) {
        if (client.socket == socket)
            return &client;
    }
    return nullptr;
}

} // namespace devserver
