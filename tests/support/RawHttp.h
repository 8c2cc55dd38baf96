#pragma once

#include <QByteArray>
#include <QTcpSocket>

// A plain TCP connection to a server, for tests about the bytes on the wire: malformed
// requests, pipelining, time-outs and closing. Blocking; each wait is bounded.
class RawHttp
{
public:
    static constexpr int WaitMs = 10000;

    // origin as "http://127.0.0.1:<port>"; connects before it returns.
    explicit RawHttp(const QString &origin);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // "127.0.0.1:<port>": what a client of this server sends as Host.
    QByteArray host() const { return m_host; }

    void send(const QByteArray &bytes);
    // A request with Host set to host(), Content-Length when there is a body, and the
    // given fields, each "Name: value".
    void request(const QByteArray &method, const QByteArray &target, const QByteArrayList &fields = {},
                 const QByteArray &body = QByteArray(), const QByteArray &version = "HTTP/1.1");

    // The next whole answer (head and body as its Content-Length says), or what came
    // before the wait ran out or the server closed.
    QByteArray nextAnswer(int timeoutMs = WaitMs);
    // The same for the answer to a HEAD request, which announces a length it does not send.
    QByteArray nextHeadAnswer(int timeoutMs = WaitMs);
    // True when the server closes the connection within the time.
    bool waitForClose(int timeoutMs = WaitMs);

    static int status(const QByteArray &answer);
    static QByteArray field(const QByteArray &answer, const QByteArray &name);
    static QByteArray body(const QByteArray &answer);

private:
    QByteArray next(int timeoutMs, bool withBody);
    bool receive(int timeoutMs);

    QTcpSocket m_socket;
    QByteArray m_host;
    QByteArray m_received;
};
