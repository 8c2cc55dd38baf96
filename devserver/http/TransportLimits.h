#pragma once

#include <QtGlobal>

namespace devserver {

// What one client may cost the server before it is refused or cut off.
struct TransportLimits
{
    qsizetype maxHeadBytes = 16 * 1024;      // request line and header fields
    qint64 maxBodyBytes = 2 * 1024 * 1024;   // a JSON body: a ticket answer may carry a 1 MiB picture in base64
    int idleTimeoutMs = 30000;               // waiting for the client's next bytes
    int maxConnections = 512;
};

// wanted, lowered so that the connections with the server's own files stay below the
// process's file limit: a server out of descriptors can accept nobody, not even /health.
int connectionsWithinFileLimit(int wanted);

} // namespace devserver
