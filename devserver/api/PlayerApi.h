#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

#include <functional>

namespace devserver {

class NetworkSimulation;
class PlayerAccountStore;
class Router;
struct ModerationRights;
struct PlayerAccount;

// /staff/players: search the players' hub accounts, read one with its records, issue bans,
// mutes, warnings and notes and revoke bans and mutes. Any staff account may read; what it
// may change, and whether it sees e-mail addresses, comes from its moderation grants.
// Bans and mutes reach the simulated game.
class PlayerApi
{
public:
    using Now = std::function<qint64()>;   // ms since the epoch

    PlayerApi(PlayerAccountStore &store, NetworkSimulation &network, Now now = {});

    void addRoutes(Router &router);
    // Hands the game what is in force at start-up.
    void enforceStored();

private:
    ApiResponse search(const ApiRequest &request) const;
    ApiResponse detail(const ApiRequest &request) const;
    ApiResponse action(const ApiRequest &request);
    ApiResponse create(const ApiRequest &request, const PlayerAccount &account, const ModerationRights &rights);
    ApiResponse revoke(const ApiRequest &request, const PlayerAccount &account, const ModerationRights &rights);
    // The game follows the account's records after a change.
    void enforce(const QString &minecraftUuid);
    QString connection(const QString &minecraftUuid) const;

    PlayerAccountStore &m_store;
    NetworkSimulation &m_network;
    Now m_now;
};

} // namespace devserver
