/*
 * Creates the player, ticket, report and game server tables and fills them with a demo network.
 * Players are generated first; tickets and reports then pick theirs by fixed positions in the
 * returned id list, while the game servers come from a constant table and need no players.
 * Players, tickets and reports each have a generator with its own seed based on NameSeed, so extra
 * draws in one leave the others as they are. Times are derived from context.now, so the dates move
 * with it.
 */
#include "SchemaSteps.h"

#include "common/Timestamp.h"
#include "storage/Database.h"

#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

namespace devserver::SchemaSteps {

namespace {

// A few hundred registered players, made up the same way each time, with a handful of
// support tickets and player reports about them in every status.
constexpr int DemoPlayerCount = 320;

// Fixed, so every new data folder gets the same players.
constexpr quint32 NameSeed = 0x5eed1e;
// Names are v5 UUIDs in a namespace of our own, so the same name gets the same UUID.
const QUuid PlayerNamespace(QStringLiteral("{6f1c2b8e-3d4a-4e5f-9a7b-0c1d2e3f4a5b}"));

// Joins one of 24 heads with one of 16 tails, 384 pairs, and then varies the result. Names can
// repeat, so the caller has to check for that. The longest is 15 characters, such as
// Shadowrunner_42, within the 16 that Minecraft allows.
QString playerName(QRandomGenerator &random)
{
    static const char *const heads[] = {"Frost", "Ember", "Shadow", "Iron", "Moss", "Storm", "Pixel", "Night",
                                        "Copper", "Raven", "Ash", "Oak", "Lunar", "Rust", "Thorn", "Echo",
                                        "Nova", "Drift", "Quartz", "Cinder", "Maple", "Wren", "Blaze", "Fern"};
    static const char *const tails[] = {"fox", "byte", "wolf", "smith", "runner", "miner", "craft", "heart",
                                        "blade", "walker", "wing", "stone", "leaf", "hawk", "spark", "bloom"};
    QString name = QLatin1String(heads[random.bounded(int(std::size(heads)))])
        + QLatin1String(tails[random.bounded(int(std::size(tails)))]);
    // Four equal chances: lower case, an underscore with 10 to 99, a number from 1 to 999, or
    // unchanged. The upper limits given to bounded are exclusive.
    switch (random.bounded(4)) {
    case 0: name = name.toLower(); break;
    case 1: name += QLatin1Char('_') + QString::number(random.bounded(10, 100)); break;
    case 2: name += QString::number(random.bounded(1, 1000)); break;
    default: break;
    }
    return name;
}

// Gives a random time, in whole seconds, from now back to just under maxDays days. The product is
// computed as an int, so maxDays may be at most 24,855.
QString daysBefore(const QDateTime &now, QRandomGenerator &random, int maxDays)
{
    return isoTimestamp(now.addSecs(-qint64(random.bounded(maxDays * 86400))));
}

// Returns exactly DemoPlayerCount ids in insertion order, which addTickets and addReports index
// into.
QList<qint64> addPlayers(const Database &database, const QDateTime &now)
{
    QRandomGenerator random(NameSeed);
    QSet<QString> taken;
    QList<qint64> ids;
    // Counts the rows made, not the attempts, so a skipped name is replaced by another. The
    // suffixes allow several hundred thousand names, far more than needed, so the loop can finish.
    while (ids.size() < DemoPlayerCount) {
        const QString name = playerName(random);
        // Compares in lower case because players.name is UNIQUE COLLATE NOCASE: Frostfox and
        // frostfox would collide there and the insert would fail.
        if (taken.contains(name.toLower()))
            continue;
        taken.insert(name.toLower());
        const QDateTime created = now.addSecs(-qint64(random.bounded(2 * 365 * 86400)));
        // Falls between created and now. For a player created at this very second secsTo gives 0,
        // which qMax raises to a range of 1; its only value is 0, so last_seen_at equals
        // created_at.
        const QDateTime seen = created.addSecs(qint64(random.bounded(qMax<qint64>(1, created.secsTo(now)))));
        // The UUID is derived from the name as spelled, case included, so a change to playerName
        // changes UUIDs as well.
        ids.append(database.exec(QStringLiteral(
            "INSERT INTO players (uuid, name, created_at, last_seen_at) VALUES (:uuid, :name, :created, :seen)"),
            {{QStringLiteral(":uuid"), QUuid::createUuidV5(PlayerNamespace, name).toString(QUuid::WithoutBraces)},
             {QStringLiteral(":name"), name},
             {QStringLiteral(":created"), isoTimestamp(created)},
             {QStringLiteral(":seen"), isoTimestamp(seen)}})
            .lastInsertId().toLongLong());
    }
    return ids;
}

// Spreads the eight tickets over different players by taking every seventh id, at positions 0, 7,
// 14 and so on up to 49, so the list must hold at least 50.
void addTickets(const Database &database, const QList<qint64> &players, const QDateTime &now)
{
    struct Ticket { const char *subject; const char *status; };
    static const Ticket tickets[] = {
        {"Lost my inventory after the lobby restart", "open"},
        {"Cannot join Thornvale: outdated client", "open"},
        {"Appeal: chat mute from last weekend", "answered"},
        {"Claimed land was griefed", "closed"},
        {"Rank purchase not applied", "closed"},
        {"Stuck in the nether portal", "closed"},
        {"Name change not showing", "closed"},
        {"Question about the event rules", "closed"},
    };
    QRandomGenerator random(NameSeed + 1);
    int index = 0;
    for (const Ticket &ticket : tickets) {
        const QString created = daysBefore(now, random, 30);
        // Both created_at and updated_at take the one :created value. The assignee is left out, so
        // these tickets start unassigned.
        database.exec(QStringLiteral(
            "INSERT INTO support_tickets (player_id, subject, status, created_at, updated_at)"
            " VALUES (:player, :subject, :status, :created, :created)"),
            {{QStringLiteral(":player"), players.at(index++ * 7)},
             {QStringLiteral(":subject"), QString::fromUtf8(ticket.subject)},
             {QStringLiteral(":status"), QString::fromUtf8(ticket.status)},
             {QStringLiteral(":created"), created}});
    }
}

// Takes reporters from positions 3, 14, 25 and 36 and reported players from 5, 18, 31 and 44.
// Within a report the two lie 2 + 2 * index apart, so nobody reports themselves.
void addReports(const Database &database, const QList<qint64> &players, const QDateTime &now)
{
    struct Report { const char *reason; const char *status; };
    static const Report reports[] = {
        {"Flying in survival", "open"},
        {"Spamming trade offers in chat", "investigating"},
        {"Griefing near spawn", "resolved"},
        {"Offensive sign text", "dismissed"},
    };
    QRandomGenerator random(NameSeed + 2);
    int index = 0;
    for (const Report &report : reports) {
        const QString status = QString::fromUtf8(report.status);
        // Resolved and dismissed reports get a closed_at, the other two states store NULL. The
        // closing time is now, which cannot lie before created.
        const bool closed = status == QLatin1String("resolved") || status == QLatin1String("dismissed");
        const QString created = daysBefore(now, random, 14);
        database.exec(QStringLiteral(
            "INSERT INTO player_reports (reporter_player_id, reported_player_id, reason, status, created_at, closed_at)"
            " VALUES (:reporter, :reported, :reason, :status, :created, :closed)"),
            {{QStringLiteral(":reporter"), players.at(3 + index * 11)},
             {QStringLiteral(":reported"), players.at(5 + index * 13)},
             {QStringLiteral(":reason"), QString::fromUtf8(report.reason)},
             {QStringLiteral(":status"), status},
             {QStringLiteral(":created"), created},
             {QStringLiteral(":closed"), closed ? QVariant(isoTimestamp(now)) : QVariant()}});
        ++index;
    }
}

// The demo network: a server of every kind and in every state the console has to show.

constexpr qint64 GiB = 1024LL * 1024 * 1024;

// One game server as addGameServers stores it. Rows is filled by position, so the fields and its
// values must keep the same order. Apart from failure, minecraft, fabric and bridge, the text
// fields need a value.
struct Row
{
    const char *id;
    const char *name;
    const char *kind;
    const char *host;
    int port;
    // May be true in one row only: the game_servers_main index rejects a second.
    bool main;
    const char *statusSource;
    bool agentSilent;
    bool provisioned;
    // Must be one of the six states in the table's CHECK. The one failed row in Rows also carries
    // a failure text.
    const char *lifecycle;
    const char *failure;
    const char *minecraft;
    const char *fabric;
    const char *bridge;
    int maxPlayers;
    // In Rows, memory-limit comes with a ramLimitBytes, java-heap with a heapMaxMb, and none with
    // neither.
    const char *telemetry;
    qint64 ramLimitBytes;     // 0: none
    int heapMaxMb;            // 0: none
    // Needs 64 bits: 48 GiB alone is about 51.5 billion bytes.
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
    // An invalid QVariant is bound as NULL, so a missing version or failure is stored as absent
    // rather than as an empty string.
    return value ? QVariant(QString::fromUtf8(value)) : QVariant();
}

template<typename T>
QVariant positive(T value)
{
    // Turns the 0 that Row uses for no limit or no value into NULL, and would do the same with a
    // negative number.
    return value > 0 ? QVariant(value) : QVariant();
}

void addGameServers(const Database &database)
{
    // Becomes display_order, from 0 for the first row to 7 for the last, so moving a row in Rows
    // moves the server in that order.
    int order = 0;
    for (const Row &row : Rows) {
        database.exec(QStringLiteral(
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

void seed(Database &database, const SeedContext &context)
{
    // Has to come before tickets and reports, whose foreign keys need these rows.
    const QList<qint64> players = addPlayers(database, context.now);
    addTickets(database, players, context.now);
    addReports(database, players, context.now);
    addGameServers(database);
}

} // namespace

// The network's registered players with their support tickets and reports, and the
// registry of its game servers. Players get an id of their own so bans and notes can
// refer to them later.
Migration communityAndGameServers()
{
    // The accounts table has to exist already, since assignee_account_id refers to it. Where
    // foreign keys are enforced, deleting a player removes their tickets and the reports they made
    // or received, while deleting an account only leaves its tickets unassigned. The CHECK lists
    // limit what can be stored, so a new status or lifecycle state needs a schema change too. The
    // index game_servers_main covers just the rows with main_server = 1, so several servers may
    // hold 0.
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
    }, seed};
}

} // namespace devserver::SchemaSteps
