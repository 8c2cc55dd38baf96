#pragma once

#include "host/MachineFigures.h"
#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class HostAgent;
class PanelAccessStore;
class Router;
class ServerFolders;

// /staff/infrastructure/host: the machine's figures, its agent's services and backups,
// logs and incidents, and the host's files. Reading takes servers.read; logs the panel's
// log grant; actions, backups and files the right to manage servers.
class HostApi
{
public:
    HostApi(HostAgent &agent, MachineFigures &figures, const PanelAccessStore &panel, const ServerFolders &folders);

    void addRoutes(Router &router);

private:
    ApiResponse status(const ApiRequest &request);
    ApiResponse action(const ApiRequest &request);
    ApiResponse backup(const ApiRequest &request);
    ApiResponse incidents(const ApiRequest &request) const;
    ApiResponse log(const ApiRequest &request) const;

    HostAgent &m_agent;
    MachineFigures &m_figures;
    const PanelAccessStore &m_panel;
    const ServerFolders &m_folders;
};

} // namespace devserver
