/*
 * Talks to a server over a bare socket and cuts the received stream into answers. All reading goes
 * through receive(), which appends to m_received; next() takes one answer off the front and leaves
 * the rest, so pipelined answers come out one per call. The static functions then take such an
 * answer apart.
 */
#include "RawHttp.h"

#include <QDeadlineTimer>
#include <QUrl>

RawHttp::RawHttp(const QString &origin)
{
    const QUrl url(origin);
    // The origin has to name its port, since QUrl::port() gives -1 without one.
    m_host = url.host().toLatin1() + ':' + QByteArray::number(url.port());
    m_socket.connectToHost(url.host(), quint16(url.port()));
    m_socket.waitForConnected(WaitMs);
}

void RawHttp::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(WaitMs);
}

void RawHttp::request(const QByteArray &method, const QByteArray &target, const QByteArrayList &fields,
                      const QByteArray &body, const QByteArray &version)
{
    QByteArray head = method + ' ' + target + ' ' + version + "\r\nHost: " + m_host + "\r\n";
    for (const QByteArray &field : fields)
        head += field + "\r\n";
    if (!body.isEmpty())
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Head and body go out in one write. An empty body leaves just the blank line that ends the
    // head.
    send(head + "\r\n" + body);
}

QByteArray RawHttp::nextAnswer(int timeoutMs)
{
    return next(timeoutMs, true);
}

QByteArray RawHttp::nextHeadAnswer(int timeoutMs)
{
    return next(timeoutMs, false);
}

QByteArray RawHttp::next(int timeoutMs, bool withBody)
{
    // One deadline covers all reads of this call, so a server that sends a byte at a time cannot
    // stretch the wait.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            // The four bytes of the blank line are included because field() looks for them. With
            // headEnd at 60 and a Content-Length of 5, the answer is 60 + 4 + 5 = 69 bytes long.
            // Without that field the answer ends with its head.
            const qint64 body = withBody ? field(m_received.first(headEnd + 4), "Content-Length").toLongLong() : 0;
            const qsizetype length = headEnd + 4 + body;
            if (m_received.size() >= length) {
                const QByteArray answer = m_received.first(length);
                m_received.remove(0, length);
                return answer;
            }
        }
        // Hands over the incomplete rest and empties the buffer, so the next call does not see it
        // again.
        if (!receive(int(deadline.remainingTime())))
            return std::exchange(m_received, QByteArray());
    }
}

bool RawHttp::waitForClose(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_socket.state() == QAbstractSocket::ConnectedState) {
        // Bytes that arrive while waiting are kept in m_received, where nextAnswer() still finds
        // them after the close.
        if (!receive(int(deadline.remainingTime())) && deadline.hasExpired())
            return false;
    }
    return true;
}

bool RawHttp::receive(int timeoutMs)
{
    // An answer that arrived together with the server's close is still in the socket's buffer.
    if (m_socket.bytesAvailable() > 0) {
        m_received += m_socket.readAll();
        return true;
    }
    if (timeoutMs <= 0 || m_socket.state() != QAbstractSocket::ConnectedState || !m_socket.waitForReadyRead(timeoutMs))
        return false;
    m_received += m_socket.readAll();
    return true;
}

int RawHttp::status(const QByteArray &answer)
{
    if (!answer.startsWith("HTTP/1.1 "))
        return 0;
    // "HTTP/1.1 " takes nine characters, so the code sits at positions 9 to 11: "HTTP/1.1 404 Not
    // Found" gives 404.
    return answer.mid(9, 3).toInt();
}

QByteArray RawHttp::field(const QByteArray &answer, const QByteArray &name)
{
    // Only the head is searched, and the first match wins. Without a blank line the head counts as
    // empty. Splitting at the line feed leaves a carriage return on each line, which trimmed()
    // takes off the value.
    for (const QByteArray &line : answer.first(qMax<qsizetype>(0, answer.indexOf("\r\n\r\n"))).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.first(colon).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QByteArray RawHttp::body(const QByteArray &answer)
{
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    return headEnd < 0 ? QByteArray() : answer.mid(headEnd + 4);
}
