/*
 * Serves scripted answers on a loopback port and records what clients send. serve() gathers the
 * bytes of each connection until a whole request is there, then stores it and calls the responder,
 * which writes the answer itself. response() and drip() supply such answers: a complete one at
 * once, or a body that trickles in.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
    m_responder = [](const RecordedRequest &, QTcpSocket *socket) { socket->write(response(200, "{}")); };
}

QString LoopbackHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    socket->setParent(this);
    // One buffer per connection. The handler holds the shared pointer, so the buffer lives as long
    // as the handler does.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        RecordedRequest request;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        // value() gives an empty string for a missing part, so a malformed first line leaves
        // method or target empty instead of reading out of range.
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.target = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Names are stored in lower case, which is why the lookup below asks for
            // "content-length".
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The buffer stays as it is, so the head is parsed again when more of the body arrives.
        if (buffer->size() < headEnd + 4 + length)
            return;
        request.body = buffer->mid(headEnd + 4, length);
        // Removed and recorded before the responder runs, so the responder already finds this
        // request in m_received and out of the buffer.
        buffer->remove(0, headEnd + 4 + length);
        m_received.append(request);
        m_responder(request, socket);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

QByteArray LoopbackHttpServer::response(int status, const QByteArray &body,
                                        const QList<QPair<QByteArray, QByteArray>> &headers)
{
    // The length is taken from the body, so "{}" is announced as 2 bytes and callers need not pass
    // that header.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    for (const auto &header : headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

// Announces the full length at once, then sends one space per interval: 5 bytes at 100 ms take
// about half a second. bodyBytes must be at least 1, because the countdown stops only on reaching
// exactly 0.
void LoopbackHttpServer::drip(QTcpSocket *socket, int intervalMs, int bodyBytes)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                  + QByteArray::number(bodyBytes) + "\r\n\r\n");
    // Owned by the socket, so the timer ends with the connection if the client leaves early.
    auto *timer = new QTimer(socket);
    auto remaining = std::make_shared<int>(bodyBytes);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, remaining] {
        socket->write(" ");
        if (--*remaining == 0)
            timer->stop();
    });
    timer->start(intervalMs);
}
