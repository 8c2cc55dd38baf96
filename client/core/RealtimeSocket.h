#pragma once

#include <QObject>
#include <QUrl>

// One connection of the API's realtime socket. opened() once it is up, messageArrived()
// for every text message, closed() once when it ends, also when it never opened (a failed
// attempt counts as a close). Deleting it ends it without a signal.
class RealtimeSocket : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void sendText(const QString &text) = 0;

Q_SIGNALS:
    void opened();
    void messageArrived();
    void closed();
};

// Opens realtime sockets: a WebSocket in the program, scripted in tests.
class RealtimeConnector
{
public:
    virtual ~RealtimeConnector() = default;
    // The socket is a child of parent and starts connecting at once.
    virtual RealtimeSocket *open(const QUrl &url, QObject *parent) = 0;
};

class WebSocketConnector final : public RealtimeConnector
{
public:
    RealtimeSocket *open(const QUrl &url, QObject *parent) override;
};
