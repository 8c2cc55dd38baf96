#pragma once

#include "GameServerConfig.h"
#include "PlayerRoster.h"

#include <QStringList>

class QRandomGenerator;

namespace devserver {

// The lines a Fabric Minecraft server prints, "[HH:MM:SS] [thread/LEVEL]: message" with the
// time in UTC, and the few that are not of that form (stack lines, the launcher's own).
namespace ConsoleScript {

QString line(const QDateTime &time, QLatin1StringView thread, QLatin1StringView level, const QString &message);
// From the server thread at INFO, as command output is.
QString serverLine(const QDateTime &time, const QString &message);

QStringList boot(const GameServerConfig &config, const QDateTime &time);
QString spawnProgress(int percent, const QDateTime &time);
QString done(qint64 startupMs, const QDateTime &time);
QStringList stop(const QDateTime &time);
QStringList crash(const QString &reason, const QDateTime &time);
QStringList joined(const PlayerIdentity &player, const QDateTime &time, QRandomGenerator &random);
QStringList left(const PlayerIdentity &player, bool serverClosed, const QDateTime &time);
// A ban takes effect: the player is thrown out.
QStringList banned(const PlayerIdentity &player, const QString &reason, const QDateTime &time);
// Whatever a running server says now and then: chat, warnings, saves, an error with its trace.
QStringList chatter(const QList<PlayerIdentity> &online, const QDateTime &time, QRandomGenerator &random);

} // namespace ConsoleScript

} // namespace devserver
