/*
 * Accepts loopback HTTP connections and carries their requests to the dispatcher. accept() wraps
 * each socket in an HttpConnection, which calls screen() once the head is in and handle() once a
 * buffered body is complete; a streamed body goes to its sink instead and never reaches handle().
 * m_connections holds the connections that count against the limit, and an entry leaves it on
 * destruction, eviction or upgrade. Each path that answers from a route writes its log line just
 * before the answer goes out.
 */
#include "ApiServer.h"

#include "HttpConnection.h"
#include "HttpMethod.h"
#include "RequestDispatcher.h"
#include "common/ServerLog.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// How long accepting rests when the process is out of descriptors after all, instead
// of being woken for the same waiting connection again and again.
constexpr int AcceptPauseMs = 200;

void logAnswer(const QByteArray &method, const QString &path, const ApiResponse &response, const QElapsedTimer &timer)
{
    // The encoded path keeps control characters out of the log; the query is left out.
    logLine(QStringLiteral("%1 %2 %3 %4ms")
                .arg(QString::fromLatin1(method), path, QString::number(response.statusCode()),
                     QString::number(timer.elapsed())));
}

// Parameters are cut off: "Application/JSON; charset=utf-8" becomes "application/json".
QByteArray mediaType(const QByteArray &contentType)
{
    return contentType.split(';').first().trimmed().toLower();
}

// "http://localhost" only anchors the target, so that "//x" stays a path.
QUrl targetUrl(const RequestHead &head)
{
    return QUrl::fromEncoded("http://localhost" + head.target);
}

// The body stays empty here, because screen() runs before it has arrived; handle() fills it in.
IncomingRequest incomingOf(const RequestHead &head, const QUrl &url, const QHostAddress &peer)
{
    const Method method = parseMethod(head.method);
    // HEAD is served as the GET it stands for, without the body.
    return {method == Method::Head ? Method::Get : method, url.path(QUrl::FullyEncoded), QUrlQuery(url), {},
            head.field("authorization"), peer, mediaType(head.field("content-type")), head.contentLength};
}

bool asksForWebSocket(const RequestHead &head)
{
    // A body would already have been consumed by the time of the upgrade and could not be handed
    // over with the socket, so such a request stays plain HTTP.
    return head.field("upgrade").compare("websocket", Qt::CaseInsensitive) == 0 && head.contentLength == 0;
}

} // namespace

ApiServer::ApiServer(const RequestDispatcher &dispatcher, const TransportLimits &limits, QObject *parent)
    : QObject(parent)
    , m_dispatcher(dispatcher)
    , m_limits(limits)
{
}

ApiServer::~ApiServer()
{
    // The member is emptied first, since each deletion emits destroyed, whose slot removes from
    // m_connections and would otherwise change the list being walked.
    qDeleteAll(std::exchange(m_connections, {}));
}

void ApiServer::bind(QTcpServer *listener)
{
    m_listener = listener;
    m_listener->setParent(this);
    connect(m_listener, &QTcpServer::newConnection, this, &ApiServer::accept);
    connect(m_listener, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        m_listener->pauseAccepting();
        // The listener is the timer's context, so nothing is resumed once it is gone.
        QTimer::singleShot(AcceptPauseMs, m_listener, &QTcpServer::resumeAccepting);
    });
}

void ApiServer::upgradeOn(const QString &path, std::function<void(QTcpSocket *)> take)
{
    m_upgradePath = path;
    m_takeUpgrade = std::move(take);
}

void ApiServer::accept()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        // makeRoom() runs only when the limit is reached, as it drops a client. If it finds none,
        // the connection is still created and listed, because it has to live until its refusal is
        // sent; the list can exceed the limit meanwhile.
        const bool room = m_connections.size() < m_limits.maxConnections || makeRoom();
        auto *connection = new HttpConnection(
            socket, m_limits, [this, socket](const RequestHead &head) { return screen(head, socket->peerAddress()); },
            [this](HttpConnection &c, const RequestHead &head, const QByteArray &body) { handle(c, head, body); },
            this);
        m_connections.append(connection);
        // The pointer is only compared here, never followed. After makeRoom() or an upgrade it is
        // no longer in the list and this does nothing.
        connect(connection, &QObject::destroyed, this, [this, connection] { m_connections.removeOne(connection); });
        if (!room) {
            logLine(QStringLiteral("refused a connection: %1 open, all busy").arg(m_connections.size()));
            connection->refuse(ApiResponse::error(Status::ServiceUnavailable, QStringLiteral("Too many connections")));
        }
    }
}

// The connection that has kept us waiting longest gives way, so a new request, a health
// check say, is served even when idle or slow clients hold every slot.
bool ApiServer::makeRoom()
{
    HttpConnection *victim = nullptr;
    for (HttpConnection *connection : std::as_const(m_connections)) {
        if (!connection->waitsOnClient())
            continue;
        // A connection already closing goes before an open one, however short its silence; among
        // equals the longest silence decides. Of two open ones quiet for 300 and 9000 ms, the
        // second goes.
        if (!victim || (connection->closing() && !victim->closing())
            || (connection->closing() == victim->closing() && connection->quietMs() > victim->quietMs()))
            victim = connection;
    }
    if (!victim)
        return false;
    // Taken out at once so the slot is free for the caller; the object itself is deleted later,
    // from the event loop.
    m_connections.removeOne(victim);
    victim->drop();
    return true;
}

// Before the body is read. A web page can make a browser send requests here under a
// name of its own (DNS rebinding) or as a plain form post; neither is served.
HttpConnection::HeadVerdict ApiServer::screen(const RequestHead &head, const QHostAddress &peer) const
{
    const QByteArray host = head.field("host");
    // Only an HTTP/1.0 request may leave Host out; under 1.1 an empty one matches no name below
    // and is refused.
    if (!host.isEmpty() || head.minorVersion == 1) {
        const QByteArray port = QByteArray::number(m_listener->serverPort());
        bool own = false;
        // On port 8080 "localhost:8080" passes and a bare "localhost" does not; without a port the
        // name is accepted only on port 80.
        for (const char *name : {"127.0.0.1", "localhost", "[::1]"}) {
            const QByteArray withPort = QByteArray(name) + ':' + port;
            own = own || host.compare(withPort, Qt::CaseInsensitive) == 0
                || (port == "80" && host.compare(name, Qt::CaseInsensitive) == 0);
        }
        if (!own)
            return ApiResponse::error(Status::MisdirectedRequest, QStringLiteral("This server does not serve that host"));
    }
    const QUrl url = targetUrl(head);
    // An invalid target is let through to handle(), which answers it with 400.
    if (head.contentLength > 0 && url.isValid()) {
        QElapsedTimer timer;
        timer.start();
        const IncomingRequest incoming = incomingOf(head, url, peer);
        // No value means that no route streams this request, which then has to pass the JSON check
        // below. A streamed body may be of another type.
        if (std::optional<std::variant<ApiResponse, BodySink>> stream = m_dispatcher.openStream(incoming)) {
            if (ApiResponse *refusal = std::get_if<ApiResponse>(&*stream)) {
                // handle() never sees a request refused here, so it is logged now.
                logAnswer(head.method, incoming.encodedPath, *refusal, timer);
                return std::move(*refusal);
            }
            BodySink sink = std::get<BodySink>(std::move(*stream));
            // Wrapped so the upload is logged when it ends. The timer is copied while running, so
            // the time logged includes receiving the body.
            sink.finish = [finish = std::move(sink.finish), method = head.method, path = incoming.encodedPath,
                           timer] {
                const ApiResponse answer = finish();
                logAnswer(method, path, answer, timer);
                return answer;
            };
            return sink;
        }
    }
    if (head.contentLength > 0 && mediaType(head.field("content-type")) != "application/json")
        return ApiResponse::error(Status::UnsupportedMediaType, QStringLiteral("The body must be application/json"));
    return std::monostate();
}

void ApiServer::handle(HttpConnection &connection, const RequestHead &head, const QByteArray &body)
{
    QElapsedTimer timer;
    timer.start();
    const QUrl url = targetUrl(head);
    const QString path = url.path(QUrl::FullyEncoded);
    if (!url.isValid()) {
        const ApiResponse refusal = ApiResponse::error(Status::BadRequest, QStringLiteral("Malformed request target"));
        logAnswer(head.method, QStringLiteral("-"), refusal, timer);
        connection.respond(refusal, true);
        return;
    }
    const Method method = parseMethod(head.method);
    // The Host check in screen() has already passed at this point.
    if (m_takeUpgrade && method == Method::Get && path == m_upgradePath && asksForWebSocket(head)) {
        logLine(QStringLiteral("GET %1 upgrade").arg(path));
        // An upgraded connection no longer counts against the HTTP limit. The socket comes back
        // without a parent, so the receiver has to take ownership.
        m_connections.removeOne(&connection);
        m_takeUpgrade(connection.handOver());
        return;
    }
    // Taken from the original method, since incomingOf() turns HEAD into GET.
    const bool withBody = method != Method::Head;
    IncomingRequest incoming = incomingOf(head, url, connection.peer());
    incoming.body = body;
    const ApiResponse response = m_dispatcher.dispatch(incoming);
    if (!response.deferred) {
        logAnswer(head.method, path, response, timer);
        connection.respond(response, withBody);
        return;
    }
    // The client may leave before the answer is ready, which deletes the connection. The guard is
    // then null: the answer is still logged but not sent.
    QPointer<HttpConnection> guard(&connection);
    response.deferred->onResolved([guard, method = head.method, path, timer, withBody](const ApiResponse &answer) {
        logAnswer(method, path, answer, timer);
        if (guard)
            guard->respond(answer, withBody);
    });
}

} // namespace devserver
