#pragma once

#include "PlayerRoster.h"

#include <QStringList>

namespace devserver {

struct CommandOutcome
{
    bool succeeded = false;
    QStringList messages;     // what the server thread prints, in order
    QString kicked;           // the player to disconnect, if any
};

// The handful of console commands the simulated servers understand: say, list, save-all,
// time set, weather and kick. Anything else fails as Minecraft's parser would.
namespace ConsoleCommandRunner {

CommandOutcome run(const QString &command, const QList<PlayerIdentity> &online, int maxPlayers);

} // namespace ConsoleCommandRunner

} // namespace devserver
