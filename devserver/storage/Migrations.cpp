/*
 * Defines the database schema as a list of numbered steps, each holding the SQL statements that
 * make its tables and indexes. One function builds each step, and migrations gathers them in
 * ascending order. Later steps refer to tables of earlier ones, so the order matters. Nothing is
 * executed here; callers get the list and run the statements themselves.
 */
#include "Migrations.h"

namespace devserver {

namespace {

// Step 1: accounts, the roles and permissions linked to them, and login sessions. Roles and
// permissions are joined through tables whose two-column primary keys stop the same pair from
// being stored twice.
Migration accountsAndSessions()
{
    return {1, {
        QStringLiteral(
            "CREATE TABLE accounts ("
            " id INTEGER PRIMARY KEY,"
            " username TEXT NOT NULL UNIQUE COLLATE NOCASE,"
            " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
            " password_hash TEXT NOT NULL,"
            " created_at TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE permissions ("
            " name TEXT PRIMARY KEY)"),
        QStringLiteral(
            "CREATE TABLE roles ("
            " id INTEGER PRIMARY KEY,"
            " name TEXT NOT NULL UNIQUE,"
            " staff INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE TABLE role_permissions ("
            " role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,"
            " permission TEXT NOT NULL REFERENCES permissions(name) ON DELETE CASCADE,"
            " PRIMARY KEY (role_id, permission))"),
        QStringLiteral(
            "CREATE TABLE account_roles ("
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,"
            " PRIMARY KEY (account_id, role_id))"),
        QStringLiteral(
            "CREATE TABLE sessions ("
            " id INTEGER PRIMARY KEY,"
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " token_hash TEXT NOT NULL UNIQUE,"
            " device_name TEXT NOT NULL,"
            " audience TEXT NOT NULL,"
            " created_at TEXT NOT NULL,"
            " last_seen TEXT NOT NULL,"
            " expires_at TEXT NOT NULL,"
            " revoked INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX sessions_account ON sessions(account_id)"),
    }};
}

// The network's registered players with their support tickets and reports, and the
// registry of its game servers. Players get an id of their own so bans and notes can
// refer to them later.
Migration communityAndGameServers()
{
    // Deleting a player takes along their tickets and the reports on either side, made by them or
    // about them. Deleting a staff account only clears the assignee, so the ticket survives. The
    // CHECK lists for status_source, lifecycle and telemetry must agree with the names
    // GameServerStore writes and parses. SQLite cannot alter a CHECK in place, so allowing another
    // name means rebuilding the table.
    return {2, {
        QStringLiteral(
            "CREATE TABLE players ("
            " id INTEGER PRIMARY KEY,"
            " uuid TEXT NOT NULL UNIQUE,"
            " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
            " created_at TEXT NOT NULL,"
            " last_seen_at TEXT)"),
        QStringLiteral(
            "CREATE TABLE support_tickets ("
            " id INTEGER PRIMARY KEY,"
            " player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
            " subject TEXT NOT NULL,"
            " status TEXT NOT NULL CHECK (status IN ('open', 'answered', 'closed')),"
            " assignee_account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,"
            " created_at TEXT NOT NULL,"
            " updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX support_tickets_status ON support_tickets(status)"),
        QStringLiteral(
            "CREATE TABLE player_reports ("
            " id INTEGER PRIMARY KEY,"
            " reporter_player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
            " reported_player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
            " reason TEXT NOT NULL,"
            " status TEXT NOT NULL CHECK (status IN ('open', 'investigating', 'resolved', 'dismissed')),"
            " created_at TEXT NOT NULL,"
            " closed_at TEXT)"),
        QStringLiteral("CREATE INDEX player_reports_status ON player_reports(status)"),
        QStringLiteral(
            "CREATE TABLE game_servers ("
            " id TEXT PRIMARY KEY,"
            " name TEXT NOT NULL,"
            " kind TEXT NOT NULL CHECK (kind IN ('auth', 'lobby', 'survival', 'custom')),"
            " host TEXT NOT NULL,"
            " port INTEGER NOT NULL,"
            " display_order INTEGER NOT NULL,"
            " main_server INTEGER NOT NULL DEFAULT 0,"
            " status_source TEXT NOT NULL CHECK (status_source IN ('agent', 'minecraft')),"
            " agent_silent INTEGER NOT NULL DEFAULT 0,"
            " provisioned INTEGER NOT NULL,"
            " lifecycle TEXT NOT NULL"
            "  CHECK (lifecycle IN ('creating', 'starting', 'running', 'stopping', 'stopped', 'failed')),"
            " failure TEXT,"
            " minecraft_version TEXT,"
            " fabric_version TEXT,"
            " bridge_version TEXT,"
            " max_players INTEGER NOT NULL,"
            " telemetry TEXT NOT NULL CHECK (telemetry IN ('memory-limit', 'java-heap', 'none')),"
            " ram_limit_bytes INTEGER,"
            " heap_max_mb INTEGER,"
            " disk_bytes INTEGER,"
            " disk_as_text INTEGER NOT NULL DEFAULT 0,"
            " name_sample_limit INTEGER,"
            " demo_players INTEGER NOT NULL DEFAULT 0)"),
        // At most one main server: the one the network's summary state follows.
        QStringLiteral("CREATE UNIQUE INDEX game_servers_main ON game_servers(main_server) WHERE main_server = 1"),
    }};
}

// What each role may do in the game-server panel, beyond reading: manage servers, reach
// their files, read their logs.
Migration panelGrants()
{
    // With role_id as the primary key a role has one row at most, which goes when the role is
    // deleted. Each right defaults to 0, so an INSERT that names only some of them leaves the
    // others denied.
    return {3, {
        QStringLiteral(
            "CREATE TABLE panel_grants ("
            " role_id INTEGER PRIMARY KEY REFERENCES roles(id) ON DELETE CASCADE,"
            " manage INTEGER NOT NULL DEFAULT 0,"
            " files INTEGER NOT NULL DEFAULT 0,"
            " logs_read INTEGER NOT NULL DEFAULT 0)"),
    }};
}

} // namespace

// Returns a reference to one shared list that lives until the program ends, so callers may keep it
// without copying.
const QList<Migration> &migrations()
{
    // Built on the first call, and C++ guarantees that happens once even with several threads.
    // Keep the versions ascending: support_tickets in step 2 refers to accounts, and panel_grants
    // in step 3 to roles, both made in step 1. DemoSeeder picks its data by these same numbers, so
    // renumbering a step would make it fill tables that belong to another.
    static const QList<Migration> all{
        accountsAndSessions(),
        communityAndGameServers(),
        panelGrants(),
    };
    return all;
}

} // namespace devserver
