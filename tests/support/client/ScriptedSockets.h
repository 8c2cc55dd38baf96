#pragma once

#include "RealtimeSocket.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// A realtime socket that the test opens, feeds and closes.
class ScriptedSocket final : public RealtimeSocket
{
public:
    ScriptedSocket(const QUrl &url, QObject *parent) : RealtimeSocket(parent), url(url) {}

    void sendText(const QString &text) override { sent.append(text); }

    void accept() { Q_EMIT opened(); }
    void push() { Q_EMIT messageArrived(); }
    void drop();

    QUrl url;
    QStringList sent;
    bool dropped = false;
};

class ScriptedSockets final : public RealtimeConnector
{
public:
    RealtimeSocket *open(const QUrl &url, QObject *parent) override;

    // The newest socket still alive and not dropped; null when none.
    ScriptedSocket *live() const;
    int openedCount() const { return int(m_sockets.size()); }
    int aliveCount() const;

private:
    QList<QPointer<ScriptedSocket>> m_sockets;
};
