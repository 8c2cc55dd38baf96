#pragma once

#include <QString>

namespace devserver {

class Database;

// An account's rights in the game-server panel: any one of its roles granting a right is enough.
struct PanelAccess
{
    bool manage = false;      // power actions and new servers
    bool files = false;
    bool logsRead = false;    // the console's output
};

class PanelAccessStore
{
public:
    explicit PanelAccessStore(const Database &database);

    PanelAccess forAccount(qint64 accountId) const;
    // Once per role.
    void grant(const QString &roleName, const PanelAccess &access);

private:
    const Database &m_database;
};

} // namespace devserver
