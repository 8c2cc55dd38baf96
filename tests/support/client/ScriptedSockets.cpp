/*
 * Keeps the opened sockets in order through guarded pointers, so tests can find the newest one in
 * use and count those neither deleted nor dropped.
 */
#include "ScriptedSockets.h"

void ScriptedSocket::drop()
{
    if (dropped)
        return;
    // Set before the signal, so a slot that asks live() no longer gets this socket.
    dropped = true;
    Q_EMIT closed();
}

RealtimeSocket *ScriptedSockets::open(const QUrl &url, QObject *parent)
{
    auto *socket = new ScriptedSocket(url, parent);
    m_sockets.append(socket);
    return socket;
}

ScriptedSocket *ScriptedSockets::live() const
{
    for (auto it = m_sockets.crbegin(); it != m_sockets.crend(); ++it) {
        if (*it && !(*it)->dropped)
            return *it;
    }
    return nullptr;
}

int ScriptedSockets::aliveCount() const
{
    int count = 0;
    for (const auto &socket : m_sockets)
        count += socket && !socket->dropped;
    return count;
}
