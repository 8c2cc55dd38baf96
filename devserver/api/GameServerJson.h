#pragma once

#include <QJsonObject>

namespace devserver {

class NetworkSimulation;
class SimulatedServer;
struct GameServerRights;

namespace GameServerJson {

// What lists show of a server.
QJsonObject listItem(const SimulatedServer &server);
// Everything about it, with what the asking account may do there.
QJsonObject detail(const SimulatedServer &server, const GameServerRights &rights);

// The network at a glance: the main server's state and Minecraft version, with the players
// and slots of every online server added up. Without a main server the state is
// "unavailable"; a server that is not online adds nothing.
QJsonObject networkSummary(const NetworkSimulation &network);

} // namespace GameServerJson

} // namespace devserver
