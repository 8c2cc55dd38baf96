#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class GameServerStore;
class NetworkSimulation;
class PanelAccessStore;
class Router;
class ServerFolders;

// POST /staff/game/servers: registers a new Minecraft server and prepares its folder; the
// simulation then takes it through "creating" to "stopped" (or, now and then, "failed").
// Takes servers.read for the route, and the right to manage servers.
class ServerCreationApi
{
public:
    static constexpr int MaxNameLength = 48;

    ServerCreationApi(NetworkSimulation &network, GameServerStore &store, const PanelAccessStore &panel,
                      const ServerFolders &folders);

    void addRoutes(Router &router);

private:
    ApiResponse create(const ApiRequest &request);

    NetworkSimulation &m_network;
    GameServerStore &m_store;
    const PanelAccessStore &m_panel;
    const ServerFolders &m_folders;
};

} // namespace devserver
