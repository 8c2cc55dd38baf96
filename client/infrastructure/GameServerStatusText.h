#pragma once

#include "GameServerRecord.h"

#include <QCoreApplication>
#include <QString>

// Texts about the network's summary game server status.
class GameServerStatusText
{
    Q_DECLARE_TR_FUNCTIONS(GameServerStatusText)
public:
    // The one line of the dashboard's infrastructure card.
    static QString overviewLine(const GameServerStatus &status);
};
