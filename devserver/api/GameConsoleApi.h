#pragma once

#include "GameServerRights.h"
#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class AuditStore;
class NetworkSimulation;
class PanelAccessStore;
class Router;
class SimulatedServer;

// /staff/game/servers/<id>/console: a server's console output and the commands sent to it.
// Reading needs the panel's log access; sending also needs servers.manage.
class GameConsoleApi
{
public:
    static constexpr int MaxCommandLength = 250;

    GameConsoleApi(NetworkSimulation &network, const PanelAccessStore &panel, AuditStore &audit);

    void addRoutes(Router &router);

private:
    // The server the path names and the account's rights there, or the refusal to send.
    struct Target
    {
        const SimulatedServer *server = nullptr;
        GameServerRights rights;
        std::optional<ApiResponse> refusal;
    };
    Target readableServer(const ApiRequest &request) const;

    ApiResponse output(const ApiRequest &request) const;
    ApiResponse send(const ApiRequest &request);
    ApiResponse commandStatus(const ApiRequest &request) const;

    NetworkSimulation &m_network;
    const PanelAccessStore &m_panel;
    AuditStore &m_audit;
};

} // namespace devserver
