#pragma once

#include "ApiResponse.h"
#include "BodySink.h"
#include "RequestHead.h"
#include "TransportLimits.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <variant>

class QTcpSocket;

namespace devserver {

// One client connection. Reads one request at a time within the limits, never more than
// the cap ahead, and hands it on whole, or streams its body into the sink the head check
// gave; writes the answers in order, a file's bytes as the socket takes them; closes when
// idle, when the client asks, and after a refusal that leaves the rest of the stream unread.
// Deletes itself once the socket is gone.
class HttpConnection : public QObject
{
public:
    // Decided before the body is read: nothing (a JSON body within maxBodyBytes, read
    // whole), a refusal to send, or where the body streams to.
    using HeadVerdict = std::variant<std::monostate, ApiResponse, BodySink>;
    using HeadCheck = std::function<HeadVerdict(const RequestHead &)>;
    // Must lead to exactly one respond() call, now or later.
    using Handler = std::function<void(HttpConnection &, const RequestHead &, const QByteArray &body)>;

    HttpConnection(QTcpSocket *socket, const TransportLimits &limits, HeadCheck check, Handler handler,
                   QObject *parent = nullptr);
    ~HttpConnection() override;

    void respond(const ApiResponse &response, bool withBody);
    // Answers without reading a request, then closes: for a connection the server cannot take.
    void refuse(const ApiResponse &response);
    // Cuts the connection off at once.
    void drop();
    // While answering: gives the socket, with the request's bytes put back unread, to a
    // new owner (a protocol upgrade). This object is deleted later and no longer answers.
    QTcpSocket *handOver();

    // True while the next move is the client's, so dropping it loses no answer of ours.
    bool waitsOnClient() const;
    bool closing() const { return m_phase == Phase::Closing; }
    qint64 quietMs() const { return m_quiet.elapsed(); }
    QHostAddress peer() const;

private:
    enum class Phase { Head, Body, Answering, Closing, HandedOver };

    void process();
    void readHead();
    void readBody();
    void streamBody();
    void pull(qint64 maxBytes);
    void write(const ApiResponse &response, bool withBody, bool close);
    void sendFile();
    void answered(bool close);
    void refuseAndClose(const ApiResponse &response);
    void beginClosing();
    void shutDownWriting();
    void timedOut();

    QTcpSocket *m_socket;
    TransportLimits m_limits;
    HeadCheck m_check;
    Handler m_handler;
    Phase m_phase = Phase::Head;
    QByteArray m_buffer;
    QByteArray m_rawHead;   // of the request being answered, as it came
    std::optional<RequestHead> m_head;
    BodySink m_sink;                      // set while a body streams into it
    qint64 m_streamed = 0;                // of the body, into the sink
    std::shared_ptr<QIODevice> m_outgoing; // a file answer still being sent
    bool m_closeAfterFile = false;
    bool m_processing = false;
    qint64 m_drained = 0;
    QTimer m_idle;
    QElapsedTimer m_quiet;
};

} // namespace devserver
