/*
 * Joins an account's panel grants with servers.manage: managing and sending commands need both,
 * while files and logs need the panel grant alone.
 */
#include "GameServerRights.h"

#include "auth/Account.h"
#include "auth/Permissions.h"
#include "storage/PanelAccessStore.h"

namespace devserver {

GameServerRights GameServerRights::of(const Account &account, const PanelAccessStore &panel)
{
    const PanelAccess access = panel.forAccount(account.id);
    const bool operates = account.permissions.contains(Permission::ServersManage);
    return {access.manage && operates, access.files, access.logsRead, access.logsRead && operates};
}

} // namespace devserver
