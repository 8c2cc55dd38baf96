#pragma once

#include <QJsonObject>
#include <QString>

// Texts about the network's summary game server status.
namespace GameServerStatusText {

// The one line of the dashboard's infrastructure card.
QString overviewLine(const QJsonObject &status);

} // namespace GameServerStatusText
