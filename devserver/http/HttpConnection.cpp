#include "HttpConnection.h"

#include <QJsonDocument>
#include <QTcpSocket>

#include <sys/socket.h>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// Bytes Qt may read ahead of us; the kernel holds back the rest.
constexpr qint64 SocketBufferBytes = 64 * 1024;
// After a refusal, what is still read and thrown away so the client sees the answer
// rather than a reset.
constexpr qint64 DrainBytes = 1024 * 1024;
constexpr int DrainMs = 2000;
// A file answer is read ahead of the socket by at most this much.
constexpr qint64 FileChunkBytes = 256 * 1024;

QByteArray reasonPhrase(Status status)
{
    switch (status) {
    case Status::Ok: return "OK";
    case Status::Created: return "Created";
    case Status::NoContent: return "No Content";
    case Status::BadRequest: return "Bad Request";
    case Status::Unauthorized: return "Unauthorized";
    case Status::Forbidden: return "Forbidden";
    case Status::NotFound: return "Not Found";
    case Status::MethodNotAllowed: return "Method Not Allowed";
    case Status::RequestTimeout: return "Request Timeout";
    case Status::Conflict: return "Conflict";
    case Status::LengthRequired: return "Length Required";
    case Status::PayloadTooLarge: return "Content Too Large";
    case Status::UnsupportedMediaType: return "Unsupported Media Type";
    case Status::MisdirectedRequest: return "Misdirected Request";
    case Status::TooManyRequests: return "Too Many Requests";
    case Status::RequestHeaderFieldsTooLarge: return "Request Header Fields Too Large";
    case Status::InternalServerError: return "Internal Server Error";
    case Status::ServiceUnavailable: return "Service Unavailable";
    case Status::HttpVersionNotSupported: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

ApiResponse tooLarge(qint64 limit)
{
    return ApiResponse::error(Status::PayloadTooLarge, QStringLiteral("The body is larger than %1 bytes").arg(limit));
}

ApiResponse headTooLarge(qsizetype limit)
{
    return ApiResponse::error(Status::RequestHeaderFieldsTooLarge,
                              QStringLiteral("The request line and header fields exceed %1 bytes").arg(limit));
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, const TransportLimits &limits, HeadCheck check, Handler handler,
                               QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_limits(limits)
    , m_check(std::move(check))
    , m_handler(std::move(handler))
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(SocketBufferBytes);
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_limits.idleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, this, &HttpConnection::timedOut);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::process);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::sendFile);
    m_quiet.start();
    m_idle.start();
}

HttpConnection::~HttpConnection() = default;

QHostAddress HttpConnection::peer() const
{
    return m_socket->peerAddress();
}

bool HttpConnection::waitsOnClient() const
{
    return m_phase != Phase::Answering && m_phase != Phase::HandedOver;
}

void HttpConnection::respond(const ApiResponse &response, bool withBody)
{
    // The client may have gone while the answer was being made.
    if (m_phase != Phase::Answering || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // An upgrade we do not perform leaves the client expecting another protocol.
    const bool close = !m_head->keepsConnection() || m_head->hasField("upgrade");
    write(response, withBody, close);
    m_head.reset();
    if (m_outgoing) {
        m_closeAfterFile = close;
        sendFile();
        return;
    }
    answered(close);
}

void HttpConnection::answered(bool close)
{
    if (close) {
        beginClosing();
        return;
    }
    m_phase = Phase::Head;
    m_quiet.start();
    m_idle.start(m_limits.idleTimeoutMs);
    // Bytes of a next request may already wait; readyRead will not say so again.
    process();
}

void HttpConnection::refuse(const ApiResponse &response)
{
    refuseAndClose(response);
}

QTcpSocket *HttpConnection::handOver()
{
    m_idle.stop();
    disconnect(m_socket, nullptr, this, nullptr);
    QTcpSocket *socket = m_socket;
    socket->setParent(nullptr);
    socket->setReadBufferSize(0);
    // Back into the socket's buffer, in front of whatever Qt has read ahead, so the new
    // owner reads the request as the client sent it.
    const QByteArray unread = m_rawHead + m_buffer;
    for (qsizetype i = unread.size() - 1; i >= 0; --i)
        socket->ungetChar(unread.at(i));
    m_phase = Phase::HandedOver;
    m_head.reset();
    m_buffer.clear();
    deleteLater();
    return socket;
}

void HttpConnection::drop()
{
    m_socket->abort();
}

void HttpConnection::process()
{
    if (m_processing)
        return;
    m_processing = true;
    for (;;) {
        const Phase before = m_phase;
        const qsizetype buffered = m_buffer.size();
        const qint64 streamed = m_streamed;
        switch (m_phase) {
        case Phase::Head:
            readHead();
            break;
        case Phase::Body:
            if (m_sink.device)
                streamBody();
            else
                readBody();
            break;
        case Phase::Closing:
            m_drained += m_socket->skip(m_socket->bytesAvailable());
            if (m_drained > DrainBytes)
                drop();
            break;
        case Phase::Answering:
        case Phase::HandedOver:
            break;
        }
        if (m_phase == before && m_buffer.size() == buffered && m_streamed == streamed)
            break;
    }
    m_processing = false;
}

void HttpConnection::readHead()
{
    pull(m_limits.maxHeadBytes + 4 - m_buffer.size());
    // Stray line ends between requests are allowed.
    while (m_buffer.startsWith("\r\n"))
        m_buffer.remove(0, 2);
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0 || end > m_limits.maxHeadBytes) {
        if (m_buffer.size() >= m_limits.maxHeadBytes + 4)
            refuseAndClose(headTooLarge(m_limits.maxHeadBytes));
        return;
    }
    std::variant<RequestHead, HeadRefusal> parsed = parseRequestHead(QByteArrayView(m_buffer).first(end));
    m_rawHead = m_buffer.first(end + 4);
    m_buffer.remove(0, end + 4);
    if (const HeadRefusal *refusal = std::get_if<HeadRefusal>(&parsed)) {
        refuseAndClose(ApiResponse::error(refusal->status, refusal->message));
        return;
    }
    RequestHead &head = std::get<RequestHead>(parsed);
    HeadVerdict verdict = m_check(head);
    if (const ApiResponse *refusal = std::get_if<ApiResponse>(&verdict)) {
        refuseAndClose(*refusal);
        return;
    }
    // Judged on the announced length, before a byte of the body is read; a streamed body
    // was judged by its route.
    if (BodySink *sink = std::get_if<BodySink>(&verdict)) {
        m_sink = std::move(*sink);
        m_streamed = 0;
    } else if (head.contentLength > m_limits.maxBodyBytes) {
        refuseAndClose(tooLarge(m_limits.maxBodyBytes));
        return;
    }
    if (head.expectsContinue() && head.contentLength > 0)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    m_head = std::move(head);
    m_phase = Phase::Body;
}

void HttpConnection::readBody()
{
    pull(m_head->contentLength - m_buffer.size());
    if (m_buffer.size() < m_head->contentLength)
        return;
    const QByteArray body = m_buffer.first(m_head->contentLength);
    m_buffer.remove(0, m_head->contentLength);
    m_phase = Phase::Answering;
    m_idle.stop();
    m_handler(*this, *m_head, body);
}

// The bytes go on to the sink as they come, so only a socket buffer's worth is in memory.
void HttpConnection::streamBody()
{
    pull(qMin(m_head->contentLength - m_streamed - m_buffer.size(), SocketBufferBytes));
    if (!m_buffer.isEmpty()) {
        const QByteArray bytes = m_buffer.first(qMin<qint64>(m_buffer.size(), m_head->contentLength - m_streamed));
        m_buffer.remove(0, bytes.size());
        if (m_sink.device->write(bytes) != bytes.size()) {
            m_sink = {};
            refuseAndClose(ApiResponse::error(Status::InternalServerError, QStringLiteral("The body could not be stored")));
            return;
        }
        m_streamed += bytes.size();
    }
    if (m_streamed < m_head->contentLength)
        return;
    m_phase = Phase::Answering;
    m_idle.stop();
    const BodySink sink = std::exchange(m_sink, {});
    respond(sink.finish(), true);
}

void HttpConnection::pull(qint64 maxBytes)
{
    if (maxBytes <= 0)
        return;
    const QByteArray bytes = m_socket->read(maxBytes);
    if (bytes.isEmpty())
        return;
    m_buffer += bytes;
    m_quiet.start();
    m_idle.start(m_limits.idleTimeoutMs);
}

void HttpConnection::write(const ApiResponse &response, bool withBody, bool close)
{
    QByteArray body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.statusCode()) + ' ' + reasonPhrase(response.status)
        + "\r\n";
    for (const ApiResponse::Header &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    qint64 length = 0;
    if (response.file) {
        head += "Content-Type: application/octet-stream\r\n";
        length = response.file->size();
        if (withBody)
            m_outgoing = response.file;
    } else if (response.body) {
        body = QJsonDocument(*response.body).toJson(QJsonDocument::Compact);
        head += "Content-Type: application/json\r\n";
        length = body.size();
    } else if (response.bytes) {
        body = *response.bytes;
        head += "Content-Type: " + response.bytesType + "\r\n";
        length = body.size();
    }
    // A 204 carries no length; everything else does, so the connection can be reused.
    // A HEAD answer announces the length but leaves the bytes out.
    if (response.status != Status::NoContent)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    m_socket->write(head + "\r\n" + (withBody ? body : QByteArray()));
}

// Tops the socket's queue up from the file whenever it runs low, never reading it whole.
void HttpConnection::sendFile()
{
    if (!m_outgoing)
        return;
    while (m_socket->bytesToWrite() < FileChunkBytes && !m_outgoing->atEnd()) {
        const QByteArray chunk = m_outgoing->read(FileChunkBytes);
        if (chunk.isEmpty()) {
            // The length is promised already; cutting off is all that is left.
            drop();
            return;
        }
        m_socket->write(chunk);
    }
    if (!m_outgoing->atEnd())
        return;
    m_outgoing.reset();
    answered(m_closeAfterFile);
}

void HttpConnection::refuseAndClose(const ApiResponse &response)
{
    write(response, true, true);
    m_head.reset();
    beginClosing();
}

// Half-closes once the answer is out and reads on for a while: closing outright with
// unread bytes would reset the connection and could take the answer with it.
void HttpConnection::beginClosing()
{
    m_phase = Phase::Closing;
    m_buffer.clear();
    m_idle.start(qMin(DrainMs, m_limits.idleTimeoutMs));
    if (m_socket->bytesToWrite() == 0) {
        shutDownWriting();
        return;
    }
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket->bytesToWrite() == 0)
            shutDownWriting();
    });
}

void HttpConnection::shutDownWriting()
{
    m_socket->flush();
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
}

void HttpConnection::timedOut()
{
    switch (m_phase) {
    case Phase::Head:
        if (m_buffer.isEmpty()) {
            // An idle keep-alive connection: nothing to say.
            m_socket->disconnectFromHost();
            return;
        }
        [[fallthrough]];
    case Phase::Body:
        refuseAndClose(ApiResponse::error(Status::RequestTimeout, QStringLiteral("The request came too slowly")));
        return;
    case Phase::Closing:
        drop();
        return;
    case Phase::Answering:
    case Phase::HandedOver:
        return;
    }
}

} // namespace devserver
