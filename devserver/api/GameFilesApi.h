#pragma once

namespace devserver {

class NetworkSimulation;
class PanelAccessStore;
class Router;
class ServerFolders;

// /staff/game/servers/<id>/files: a game server's files, for accounts with servers.read
// whose panel grant reaches files.
class GameFilesApi
{
public:
    GameFilesApi(const NetworkSimulation &network, const PanelAccessStore &panel, const ServerFolders &folders);

    void addRoutes(Router &router);

private:
    const NetworkSimulation &m_network;
    const PanelAccessStore &m_panel;
    const ServerFolders &m_folders;
};

} // namespace devserver
