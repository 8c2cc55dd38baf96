#pragma once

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
};

} // namespace devserver
