/*
 * Offers a game server's folder through the shared file routes. The class supplies only the
 * treeFor callback, which checks the server, the account's panel grant and the folder in that
 * order and then hands over the tree; FileRoutes does the reading, changing and uploading. The
 * callback captures `this`, so the object must live as long as the routes.
 */
#include "GameFilesApi.h"

#include "FileRoutes.h"
#include "GameServerRights.h"
#include "auth/Permissions.h"
#include "files/ServerFolders.h"
#include "http/Router.h"
#include "simulation/NetworkSimulation.h"

namespace devserver {

GameFilesApi::GameFilesApi(const NetworkSimulation &network, const PanelAccessStore &panel,
                           const ServerFolders &folders)
    : m_network(network)
    , m_panel(panel)
    , m_folders(folders)
{
}

void GameFilesApi::addRoutes(Router &router)
{
    using Status = ApiResponse::Status;
    FileRoutes::add(router, QStringLiteral("/staff/game/servers/<id>/files"), Access::permission(Permission::ServersRead),
                    [this](const ApiRequest &request) -> std::variant<ApiResponse, FileTree> {
                        const QString id = request.pathParams.value(QStringLiteral("id"));
                        if (!m_network.find(id))
                            return ApiResponse::error(Status::NotFound, QStringLiteral("Server not found"));
                        if (!GameServerRights::of(request.account(), m_panel).canAccessFiles)
                            return ApiResponse::error(Status::Forbidden,
                                                      QStringLiteral("The panel grants no access to server files."));
                        // The server is known at this point but may have no folder yet. That case
                        // ends here, before serverFiles() is asked for a tree.
                        if (!m_folders.hasServer(id))
                            return ApiResponse::error(Status::NotFound,
                                                      QStringLiteral("The server's files are not prepared yet"));
                        return m_folders.serverFiles(id);
                    });
}

} // namespace devserver
