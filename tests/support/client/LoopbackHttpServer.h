#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;
class QTimer;

struct RecordedRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// A raw HTTP/1.1 server on 127.0.0.1 that records what it receives and answers as the test says.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    // Writes the answer (or nothing, to stall) on the socket.
    using Responder = std::function<void(const RecordedRequest &, QTcpSocket *)>;

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    QString origin() const;
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    const QList<RecordedRequest> &received() const { return m_received; }

    static QByteArray response(int status, const QByteArray &body = QByteArray(),
                               const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // Sends the status line and headers at once, then one byte of body every intervalMs.
    static void drip(QTcpSocket *socket, int intervalMs, int bodyBytes);

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    Responder m_responder;
    QList<RecordedRequest> m_received;
};
