#pragma once

namespace devserver {

struct Account;
class PanelAccessStore;

// What an account may do with the game servers, worked out afresh for each request from
// its panel grants and its permissions.
struct GameServerRights
{
    bool canManage = false;       // power actions and creation: the panel grant and servers.manage
    bool canAccessFiles = false;
    bool canReadLogs = false;
    bool canSendCommands = false; // log access and servers.manage

    static GameServerRights of(const Account &account, const PanelAccessStore &panel);
};

} // namespace devserver
