#pragma once

#include "http/TransportLimits.h"
#include "simulation/SimulationSettings.h"

#include <QHostAddress>
#include <QString>

namespace devserver {

struct ServerOptions
{
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8787;                 // 0: any free port
    QString dataDir = QStringLiteral("./devserver-data");
    int hashIterations = 600000;
    QString demoPassword;                // empty: generate one when seeding
    double simulationSpeed = 1.0;        // simulated milliseconds per real one
    quint32 seed = SimulationSettings::DefaultSeed;
    bool crashes = true;
    QString busyServer;                  // a game server id, or empty
    TransportLimits transport;
};

} // namespace devserver
