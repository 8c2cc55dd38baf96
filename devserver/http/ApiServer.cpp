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

bool isJson(const QByteArray &contentType)
{
    return contentType.split(';').first().trimmed().compare("application/json", Qt::CaseInsensitive) == 0;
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
    qDeleteAll(std::exchange(m_connections, {}));
}

void ApiServer::bind(QTcpServer *listener)
{
    m_listener = listener;
    m_listener->setParent(this);
    connect(m_listener, &QTcpServer::newConnection, this, &ApiServer::accept);
    connect(m_listener, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        m_listener->pauseAccepting();
        QTimer::singleShot(AcceptPauseMs, m_listener, &QTcpServer::resumeAccepting);
    });
}

void ApiServer::accept()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        const bool room = m_connections.size() < m_limits.maxConnections || makeRoom();
        auto *connection = new HttpConnection(
            socket, m_limits, [this](const RequestHead &head) { return screen(head); },
            [this](HttpConnection &c, const RequestHead &head, const QByteArray &body) { handle(c, head, body); },
            this);
        m_connections.append(connection);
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
        if (!victim || (connection->closing() && !victim->closing())
            || (connection->closing() == victim->closing() && connection->quietMs() > victim->quietMs()))
            victim = connection;
    }
    if (!victim)
        return false;
    m_connections.removeOne(victim);
    victim->drop();
    return true;
}

// Before the body is read. A web page can make a browser send requests here under a
// name of its own (DNS rebinding) or as a plain form post; neither is served.
std::optional<ApiResponse> ApiServer::screen(const RequestHead &head) const
{
    const QByteArray host = head.field("host");
    if (!host.isEmpty() || head.minorVersion == 1) {
        const QByteArray port = QByteArray::number(m_listener->serverPort());
        bool own = false;
        for (const char *name : {"127.0.0.1", "localhost", "[::1]"}) {
            const QByteArray withPort = QByteArray(name) + ':' + port;
            own = own || host.compare(withPort, Qt::CaseInsensitive) == 0
                || (port == "80" && host.compare(name, Qt::CaseInsensitive) == 0);
        }
        if (!own)
            return ApiResponse::error(Status::MisdirectedRequest, QStringLiteral("This server does not serve that host"));
    }
    if (head.contentLength > 0 && !isJson(head.field("content-type")))
        return ApiResponse::error(Status::UnsupportedMediaType, QStringLiteral("The body must be application/json"));
    return std::nullopt;
}

void ApiServer::handle(HttpConnection &connection, const RequestHead &head, const QByteArray &body)
{
    QElapsedTimer timer;
    timer.start();
    // "http://localhost" only anchors the target, so that "//x" stays a path.
    const QUrl url = QUrl::fromEncoded("http://localhost" + head.target);
    const QString path = url.path(QUrl::FullyEncoded);
    if (!url.isValid()) {
        const ApiResponse refusal = ApiResponse::error(Status::BadRequest, QStringLiteral("Malformed request target"));
        logAnswer(head.method, QStringLiteral("-"), refusal, timer);
        connection.respond(refusal, true);
        return;
    }
    // HEAD is served as the GET it stands for, without the body.
    const Method method = parseMethod(head.method);
    const bool withBody = method != Method::Head;
    const IncomingRequest incoming{withBody ? method : Method::Get, path, QUrlQuery(url), body,
                                   head.field("authorization"), connection.peer()};
    const ApiResponse response = m_dispatcher.dispatch(incoming);
    if (!response.deferred) {
        logAnswer(head.method, path, response, timer);
        connection.respond(response, withBody);
        return;
    }
    QPointer<HttpConnection> guard(&connection);
    response.deferred->onResolved([guard, method = head.method, path, timer, withBody](const ApiResponse &answer) {
        logAnswer(method, path, answer, timer);
        if (guard)
            guard->respond(answer, withBody);
    });
}

} // namespace devserver
