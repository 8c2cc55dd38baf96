#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class AuditStore;
class NetworkSimulation;
class PanelAccessStore;
class Router;
class SimulatedServer;

// /staff/game: the network's game servers, their records and power actions, for accounts
// with servers.read; what else an account may do comes from its panel grants.
class GameServerApi
{
public:
    GameServerApi(NetworkSimulation &network, const PanelAccessStore &panel, AuditStore &audit);

    void addRoutes(Router &router);

private:
    ApiResponse summary(const ApiRequest &request) const;
    ApiResponse list(const ApiRequest &request) const;
    ApiResponse detail(const ApiRequest &request) const;
    ApiResponse action(const ApiRequest &request);

    NetworkSimulation &m_network;
    const PanelAccessStore &m_panel;
    AuditStore &m_audit;
};

} // namespace devserver
