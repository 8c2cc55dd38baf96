#include "GameServerSeeder.h"

#include "Database.h"

namespace devserver {

namespace {

// The LL suffix makes the product 64-bit, which the sizes below need: 48 * GiB is 51539607552, far
// beyond a 32-bit int.
constexpr qint64 GiB = 1024LL * 1024 * 1024;

// Filled by position in the list below, so a field added or moved here must be added or moved in
// each row too. Neighbouring fields often share a type, and the compiler will not notice two
// swapped values.
struct Row
{
    const char *id;
    const char *name;
    // The schema accepts only auth, lobby, survival or custom.
    const char *kind;
    const char *host;
    int port;
    // True for one row at most, as a unique index covers the rows where it is set.
    bool main;
    const char *statusSource;
    bool agentSilent;
    bool provisioned;
    const char *lifecycle;
    // nullptr when nothing went wrong; stored as NULL.
    const char *failure;
    const char *minecraft;
    const char *fabric;
    const char *bridge;
    int maxPlayers;
    // One of memory-limit, java-heap or none, as the schema checks. In the rows below,
    // memory-limit comes with ramLimitBytes and java-heap with heapMaxMb.
    const char *telemetry;
    qint64 ramLimitBytes;     // 0: none
    int heapMaxMb;            // 0: none
    qint64 diskBytes;         // 0: none
    bool diskAsText;
    int nameSampleLimit;      // 0: all names
    int demoPlayers;
};

// clang-format off
const Row Rows[] = {
    {"auth", "Auth", "auth", "10.40.0.11", 25566, false, "agent", false, true, "running", nullptr,
     "1.21.1", "0.16.5", "2.4.0", 50, "java-heap", 0, 2048, 3 * GiB + 123456789, true, 0, 2},
    {"lobby", "Lobby", "lobby", "10.40.0.12", 25565, false, "agent", false, true, "running", nullptr,
     "1.21.1", "0.16.5", "2.4.0", 200, "memory-limit", 4 * GiB, 0, 2 * GiB + 987654321, false, 0, 9},
    {"thornvale-live", "Thornvale", "survival", "10.40.0.21", 25565, true, "agent", false, true, "running", nullptr,
     "1.21.1", "0.16.5", "2.4.0", 120, "memory-limit", 12 * GiB, 0, 48 * GiB + 555555555, false, 0, 14},
    {"frostmere", "Frostmere", "survival", "10.40.0.22", 25565, false, "agent", false, true, "stopped", nullptr,
     "1.21.1", "0.16.5", "2.4.0", 80, "memory-limit", 8 * GiB, 0, 21 * GiB + 42424242, false, 0, 0},
    {"event-arena", "Event Arena", "custom", "10.40.0.31", 25565, false, "minecraft", false, true, "running", nullptr,
     "1.20.6", nullptr, nullptr, 60, "none", 0, 0, 0, false, 2, 5},
    {"builders", "Builders' Plot", "custom", "10.40.0.32", 25565, false, "agent", true, true, "running", nullptr,
     "1.21.1", "0.16.5", "2.4.0", 40, "memory-limit", 6 * GiB, 0, 9 * GiB, false, 0, 0},
    {"skyblock", "Skyblock", "custom", "10.40.0.33", 25565, false, "agent", false, false, "failed",
     "Provisioning failed: no node has 8 GiB of memory free", "1.21.1", "0.16.5", "2.4.0", 100, "memory-limit",
     8 * GiB, 0, 0, false, 0, 0},
    {"hetzner-test", "Test server", "custom", "127.0.0.1", 25570, false, "agent", false, true, "stopped", nullptr,
     "1.21.1", "0.16.5", "2.4.0", 20, "memory-limit", 2 * GiB, 0, 1 * GiB + 7777777, false, 0, 0},
};
// clang-format on

QVariant text(const char *value)
{
    // An invalid QVariant is bound as NULL. The schema allows that for failure and the three
    // versions, but a nullptr name, kind or host would break NOT NULL.
    return value ? QVariant(QString::fromUtf8(value)) : QVariant();
}

// Maps 0 and below to NULL, and keeps int and qint64 values in their own type. The auth row's
// ramLimitBytes of 0 becomes NULL, while its heapMaxMb of 2048 is stored as it is.
template<typename T>
QVariant positive(T value)
{
    return value > 0 ? QVariant(value) : QVariant();
}

} // namespace

GameServerSeeder::GameServerSeeder(Database &database)
    : m_database(database)
{
}

// Expects none of these ids in the table: a second run fails on the first primary key. It opens no
// transaction, so unless the caller has one, rows inserted before a failure stay.
void GameServerSeeder::seed()
{
    // Counts from 0, so auth gets 0 and the eighth row gets 7; GameServerStore::insert carries on
    // from the highest value.
    int order = 0;
    for (const Row &row : Rows) {
        m_database.exec(QStringLiteral(
            "INSERT INTO game_servers (id, name, kind, host, port, display_order, main_server, status_source,"
            " agent_silent, provisioned, lifecycle, failure, minecraft_version, fabric_version, bridge_version,"
            " max_players, telemetry, ram_limit_bytes, heap_max_mb, disk_bytes, disk_as_text, name_sample_limit,"
            " demo_players)"
            " VALUES (:id, :name, :kind, :host, :port, :order, :main, :source, :silent, :provisioned, :lifecycle,"
            " :failure, :minecraft, :fabric, :bridge, :maxPlayers, :telemetry, :ramLimit, :heapMax, :disk,"
            " :diskAsText, :sample, :demoPlayers)"),
            {{QStringLiteral(":id"), text(row.id)},
             {QStringLiteral(":name"), text(row.name)},
             {QStringLiteral(":kind"), text(row.kind)},
             {QStringLiteral(":host"), text(row.host)},
             {QStringLiteral(":port"), row.port},
             {QStringLiteral(":order"), order++},
             {QStringLiteral(":main"), row.main},
             {QStringLiteral(":source"), text(row.statusSource)},
             {QStringLiteral(":silent"), row.agentSilent},
             {QStringLiteral(":provisioned"), row.provisioned},
             {QStringLiteral(":lifecycle"), text(row.lifecycle)},
             {QStringLiteral(":failure"), text(row.failure)},
             {QStringLiteral(":minecraft"), text(row.minecraft)},
             {QStringLiteral(":fabric"), text(row.fabric)},
             {QStringLiteral(":bridge"), text(row.bridge)},
             {QStringLiteral(":maxPlayers"), row.maxPlayers},
             {QStringLiteral(":telemetry"), text(row.telemetry)},
             {QStringLiteral(":ramLimit"), positive(row.ramLimitBytes)},
             {QStringLiteral(":heapMax"), positive(row.heapMaxMb)},
             {QStringLiteral(":disk"), positive(row.diskBytes)},
             {QStringLiteral(":diskAsText"), row.diskAsText},
             {QStringLiteral(":sample"), positive(row.nameSampleLimit)},
             {QStringLiteral(":demoPlayers"), row.demoPlayers}});
    }
}

} // namespace devserver
