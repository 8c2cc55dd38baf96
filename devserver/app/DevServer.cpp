/*
 * Puts the server together: takes the port, creates and migrates the database, then builds stores,
 * simulation, APIs and sockets as one Services object. start() runs these steps in order, stops at
 * the first failure and leaves the reason in m_error. The Services constructor connects the parts:
 * routes go into one router, power changes flow from the simulation to the store, the folders and
 * the staff notices, and simulated tickets and reports flow into their stores. Several members
 * hold references to others, so the order in which they are declared matters.
 */
#include "DevServer.h"

#include "DemoPassword.h"
#include "SimulationDriver.h"
#include "api/AccountSessionsApi.h"
#include "common/ServerLog.h"
#include "api/AuthApi.h"
#include "api/BoardApi.h"
#include "api/ReportApi.h"
#include "api/TicketApi.h"
#include "api/CommunicationApi.h"
#include "api/GameConsoleApi.h"
#include "api/GameFilesApi.h"
#include "api/GameServerApi.h"
#include "api/HealthApi.h"
#include "api/HostApi.h"
#include "api/ServerCreationApi.h"
#include "api/PlayerApi.h"
#include "api/NewsApi.h"
#include "api/NoticeApi.h"
#include "api/ReleaseApi.h"
#include "api/RecruitmentApi.h"
#include "api/StaffApi.h"
#include "api/StaffDirectoryApi.h"
#include "auth/Authenticator.h"
#include "files/ServerFolders.h"
#include "host/HostAgent.h"
#include "host/MachineFigures.h"
#include "http/ApiServer.h"
#include "http/RequestDispatcher.h"
#include "http/Router.h"
#include "simulation/CaseArrivals.h"
#include "realtime/ChatSocketHub.h"
#include "simulation/NetworkSimulation.h"
#include "storage/AccountStore.h"
#include "storage/AuditStore.h"
#include "storage/ChatStore.h"
#include "storage/Database.h"
#include "storage/GameServerStore.h"
#include "storage/NewsStore.h"
#include "storage/NoticeStore.h"
#include "storage/OverviewStore.h"
#include "storage/PanelAccessStore.h"
#include "storage/PlayerAccountStore.h"
#include "storage/PlayerStore.h"
#include "storage/ReleaseStore.h"
#include "storage/ReportStore.h"
#include "storage/SchemaMigrator.h"
#include "storage/SessionStore.h"
#include "storage/StaffDirectoryStore.h"
#include "storage/TicketStore.h"
#include "storage/migrations/SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTcpServer>

#include <algorithm>

namespace devserver {

namespace {

// The origin is the moment of this call, so each start of the server begins its simulation at the
// current time.
SimulationSettings simulationSettings(const ServerOptions &options)
{
    SimulationSettings settings;
    settings.origin = QDateTime::currentDateTimeUtc();
    settings.seed = options.seed;
    settings.crashes = options.crashes;
    settings.busyServer = options.busyServer;
    return settings;
}

// The socket hub and the API server both take their connection maximum from here, so a change to
// the rule reaches both.
TransportLimits transportLimits(const ServerOptions &options)
{
    TransportLimits limits = options.transport;
    limits.maxConnections = connectionsWithinFileLimit(limits.maxConnections);
    return limits;
}

// A snapshot for the simulated arrivals, taken while Services is being built.
QStringList playerNames(const Database &database)
{
    QStringList names;
    for (const PlayerIdentity &player : PlayerStore(database).all())
        names.append(player.name);
    return names;
}

} // namespace

// API families are wired in this file and nowhere else: a family's schema steps (its
// tables with their demo data) go into schema(), its store and API into Services, and its
// routes into the Services constructor.

const QList<Migration> &DevServer::schema()
{
    // Oldest first. Only ever append: a released step never changes.
    static const QList<Migration> steps{
        SchemaSteps::accountsAndSessions(),
        SchemaSteps::communityAndGameServers(),
        SchemaSteps::panelGrants(),
        SchemaSteps::pendingPower(),
        SchemaSteps::playerAccounts(),
        SchemaSteps::newsAndReleases(),
        SchemaSteps::workflowAndAudit(),
        SchemaSteps::cases(),
        SchemaSteps::communication(),
    };
    return steps;
}

// Built once the database is ready; members are in dependency order.
struct DevServer::Services
{
    // The lambdas in this list capture this while the object is still being built, so a
    // constructor that receives one must not call it at once if it reaches a member declared
    // later. News and releases get network.now() as their clock, not the system time.
    Services(Database &database, const PasswordHasher &hasher, const ServerOptions &options)
        : accounts(database)
        , sessions(database)
        , authenticator(sessions, accounts)
        , audit(database)
        , staffDirectory(database)
        , overview(database)
        , panel(database)
        , gameServers(database)
        , network(gameServers.load(), PlayerStore(database).all(), simulationSettings(options))
        , folders(options.dataDir)
        , host(QDateTime::currentDateTimeUtc())
        , machine(options.dataDir)
        , driver(network, host, options.simulationSpeed)
        , tickets(database)
        , reports(database)
        , arrivals(playerNames(database), options.seed)
        , auth(accounts, sessions, hasher, audit)
        , staff(overview)
        , game(network, panel, audit)
        , console(network, panel, audit)
        , creation(network, gameServers, panel, folders)
        , gameFiles(network, panel, folders)
        , hostApi(host, machine, panel, folders)
        , health(database)
        , playerAccounts(database)
        , players(playerAccounts, network)
        , newsStore(database)
        , noticeStore(database)
        , releaseStore(database)
        , news(newsStore, [this] { return network.now(); })
        , notices(noticeStore)
        , releases(releaseStore, newsStore, noticeStore, [this] { return network.now(); })
        , accountSessions(sessions, audit)
        , board(database, audit)
        , recruitment(database, audit)
        , staffUsers(staffDirectory, audit)
        , ticketApi(tickets, audit, noticeStore)
        , reportApi(reports, audit)
        , chat(database)
        , sockets(authenticator, transportLimits(options).maxConnections)
        , communication(chat, noticeStore, notices, [this] { sockets.chatChanged(); })
        , router(QStringLiteral("/api/v1"))
        , dispatcher(router, authenticator)
        , server(dispatcher, transportLimits(options))
    {
        // Routes are added in the body, when all members exist. NoticeApi has no call of its own
        // here: it is handed to the communication API instead.
        auth.addRoutes(router);
        staff.addRoutes(router);
        game.addRoutes(router);
        console.addRoutes(router);
        creation.addRoutes(router);
        gameFiles.addRoutes(router);
        hostApi.addRoutes(router);
        health.addRoutes(router);
        players.addRoutes(router);
        players.enforceStored();
        news.addRoutes(router);
        releases.addRoutes(router);
        accountSessions.addRoutes(router);
        board.addRoutes(router);
        recruitment.addRoutes(router);
        staffUsers.addRoutes(router);
        ticketApi.addRoutes(router);
        reportApi.addRoutes(router);
        communication.addRoutes(router);
        // The path is given to the server directly and not through the router, so the /api/v1
        // prefix does not apply to it. The hub takes the socket over from here.
        server.upgradeOn(QStringLiteral("/ws"), [this](QTcpSocket *socket) { sockets.take(socket); });
        // A socket outlives the request that opened it, so the hub has to be told when a session
        // is revoked.
        sessions.onRevoked([this](qint64 sessionId) { sockets.sessionEnded(sessionId); });
        // Servers loaded in the failed state count as already announced. Without this, the next
        // power record that still says failed would send staff a second notice after a restart. It
        // must run before the listener below can call noticeCrash().
        for (const SimulatedServer *simulated : network.servers()) {
            if (simulated->lifecycle() == Lifecycle::Failed)
                failedServers.insert(simulated->id());
        }
        // The record is saved first, so the stored state is already current when the folder work
        // and the notice follow.
        network.setPowerListener([this](const QString &id, const PowerRecord &power) {
            gameServers.savePower(id, power);
            if (power.provisioned)
                prepareFolder(id);
            noticeCrash(id, power);
        });
        // The listener reports changes from now on. Servers that were provisioned in an earlier
        // run need their folders checked here.
        for (const SimulatedServer *server : network.servers()) {
            if (server->power().record().provisioned)
                prepareFolder(server->id());
        }
        // A folder that cannot be prepared is logged and does not stop the start; prepareFolder()
        // treats the servers' folders the same way.
        if (!folders.prepareHost())
            logLine(QStringLiteral("cannot prepare the host's folder"));
        host.setBackupListener([this](const QString &name) { keepBackup(name); });
        arrivals.onTicket([this](const CaseArrivals::NewTicket &ticket) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            // The ticket opens with a message by the player: not internal, and without attachment
            // or file name. The same player name serves as the ticket's owner and as the author.
            tickets.raise(ticket.player, ticket.subject, ticket.priority, {ticket.player, now, ticket.text, false, {}, {}});
        });
        arrivals.onReport([this](const CaseArrivals::NewReport &report) {
            Report filed;
            filed.reporter = report.reporter;
            filed.target = report.target;
            filed.category = report.category;
            filed.priority = report.priority;
            filed.description = report.description;
            filed.created = QDateTime::currentDateTimeUtc();
            reports.file(filed);
        });
        // Comes after both handlers are set, so the first tick already finds somewhere to deliver
        // its tickets and reports.
        driver.follow([this](qint64 elapsedMs) { arrivals.tick(elapsedMs); });
    }

    void prepareFolder(const QString &id)
    {
        // The id must belong to a server in the network, since the result of find() is used
        // without a check. The callers take it from the network itself.
        const GameServerConfig &config = network.find(id)->config();
        if (!folders.prepareServer(id, config.name, config.maxPlayers, config.port))
            logLine(QStringLiteral("cannot prepare the folder of %1").arg(id));
    }

    // A finished backup shows in the host's files, as a small stand-in archive.
    void keepBackup(const QString &name)
    {
        // NewOnly refuses a name that already exists, so an earlier backup is kept and the attempt
        // is logged. A write of fewer than 4096 bytes is logged too.
        QFile archive(folders.hostRoot() + QStringLiteral("/backups/") + name);
        if (!archive.open(QIODevice::WriteOnly | QIODevice::NewOnly) || archive.write(QByteArray(4096, '\0')) != 4096)
            logLine(QStringLiteral("cannot write the backup %1").arg(name));
    }

    // Staff hear of a crash once, when the server enters the failed state.
    void noticeCrash(const QString &id, const PowerRecord &power)
    {
        const bool failed = power.lifecycle == Lifecycle::Failed;
        // Compares the new state with the remembered one, since a failed server may report its
        // power record more than once. Failed, failed, another state, failed gives two notices:
        // one for the first record and one for the last.
        if (failed && !failedServers.contains(id)) {
            const SimulatedServer *simulated = network.find(id);
            noticeStore.sendToStaff(
                QStringLiteral("%1 crashed: %2").arg(simulated ? simulated->config().name : id, power.failure),
                QDateTime::currentDateTimeUtc());
        }
        // Leaving the failed state forgets the server, so that its next crash is announced again.
        if (failed)
            failedServers.insert(id);
        else
            failedServers.remove(id);
    }

    // Members are constructed in the order of these declarations, whatever order the initializer
    // list has, and destroyed in reverse. A new member therefore belongs below everything its
    // constructor uses.
    AccountStore accounts;
    SessionStore sessions;
    Authenticator authenticator;
    AuditStore audit;
    StaffDirectoryStore staffDirectory;
    OverviewStore overview;
    PanelAccessStore panel;
    GameServerStore gameServers;
    NetworkSimulation network;
    ServerFolders folders;
    HostAgent host;
    MachineFigures machine;
    SimulationDriver driver;
    TicketStore tickets;
    ReportStore reports;
    CaseArrivals arrivals;
    AuthApi auth;
    StaffApi staff;
    GameServerApi game;
    GameConsoleApi console;
    ServerCreationApi creation;
    GameFilesApi gameFiles;
    HostApi hostApi;
    HealthApi health;
    PlayerAccountStore playerAccounts;
    PlayerApi players;
    NewsStore newsStore;
    NoticeStore noticeStore;
    ReleaseStore releaseStore;
    NewsApi news;
    NoticeApi notices;
    ReleaseApi releases;
    AccountSessionsApi accountSessions;
    BoardApi board;
    RecruitmentApi recruitment;
    StaffDirectoryApi staffUsers;
    TicketApi ticketApi;
    ReportApi reportApi;
    ChatStore chat;
    ChatSocketHub sockets;
    CommunicationApi communication;
    // Ids of the servers whose crash staff have already heard of; noticeCrash() keeps it in step
    // with each power record.
    QSet<QString> failedServers;
    Router router;
    RequestDispatcher dispatcher;
    ApiServer server;
};

DevServer::DevServer(const ServerOptions &options)
    : m_options(options)
    , m_hasher(options.hashIterations)
{
}

// Defined here because Services is complete only in this file, and deleting it through a smart
// pointer needs the complete type.
DevServer::~DevServer() = default;

bool DevServer::start()
{
    // The port is taken before the data folder is touched, so a start that finds it in use leaves
    // the files alone. The smart pointer closes the port again on each early return below.
    auto listener = std::make_unique<QTcpServer>();
    if (!listener->listen(m_options.address, m_options.port)) {
        m_error = QStringLiteral("cannot listen on %1:%2: %3")
                      .arg(m_options.address.toString(), QString::number(m_options.port), listener->errorString());
        return false;
    }
    // Asked of the listener and not copied from the options: with port 0 the system picks a free
    // one, and this is the real number.
    m_port = listener->serverPort();

    const QDir dataDir(m_options.dataDir);
    const QString databasePath = dataDir.filePath(DatabaseFileName);
    if (!createPrivately(dataDir, databasePath))
        return false;
    // Storage errors from opening, migrating or building the services become a message and a
    // failed start. Other exceptions pass through.
    try {
        m_database = std::make_unique<Database>(databasePath);
        if (!prepareDatabase())
            return false;
        // Built after prepareDatabase() has committed, because the constructors already read
        // servers and players from the tables.
        m_services = std::make_unique<Services>(*m_database, m_hasher, m_options);
    } catch (const StorageError &error) {
        m_error = QString::fromStdString(error.what());
        return false;
    }

    // Comes last, when the routes and listeners are in place. release() gives up ownership, so
    // from here on the listener is the server's concern.
    m_services->server.bind(listener.release());
    return true;
}

QList<Router::Route> DevServer::routes() const
{
    // Before a successful start there are no services, and the list is empty.
    return m_services ? m_services->router.routes() : QList<Router::Route>();
}

// Accounts, sessions and the demo password's hash are nobody else's business.
bool DevServer::createPrivately(const QDir &dataDir, const QString &databasePath)
{
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QString folderPath = dataDir.absolutePath();
    // An existing folder is accepted with the permissions it has. For a new one, missing parents
    // are made with default permissions and only the last level is limited to the owner: for
    // /srv/demo/data that is "data". The execute bit is what lets the owner enter it.
    const bool folder = dataDir.exists()
        || (QDir().mkpath(QFileInfo(folderPath).absolutePath()) && QDir().mkdir(folderPath, ownerOnly | QFile::ExeOwner));
    if (!folder) {
        m_error = QStringLiteral("cannot create the data folder %1").arg(dataDir.absolutePath());
        return false;
    }
    // SQLite gives its journal files the database file's permissions.
    QFile database(databasePath);
    // Creates an empty file with the right permissions before SQLite opens it; SQLite treats an
    // empty file as a new database. A file that exists is left as it is.
    if (!database.exists() && !database.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
        m_error = QStringLiteral("cannot create %1: %2").arg(databasePath, database.errorString());
        return false;
    }
    return true;
}

bool DevServer::prepareDatabase()
{
    // Spans the migration and the check of the options, so a return before commit() keeps neither.
    Database::Transaction transaction(*m_database);
    SchemaMigrator migrator(*m_database, schema());
    // Only a new database gets the demo accounts, and so a password.
    const bool generate = migrator.currentVersion() == 0 && m_options.demoPassword.isEmpty();
    const QString password = generate ? DemoPassword::generate() : m_options.demoPassword;
    // The password goes along for the steps that create demo accounts. For a database that already
    // has a version it may be empty.
    migrator.migrate({m_hasher, password, QDateTime::currentDateTimeUtc()});
    // Checked before the commit: a start that fails leaves a new database unseeded, so the
    // next one makes and prints a password of its own.
    const QList<GameServerConfig> servers = GameServerStore(*m_database).load();
    // The servers were loaded inside the transaction, so those that the migration has just added
    // count as known. An empty option asks for no busy server and passes.
    const bool busyKnown = m_options.busyServer.isEmpty()
        || std::any_of(servers.begin(), servers.end(),
                       [this](const GameServerConfig &server) { return server.id == m_options.busyServer; });
    if (!busyKnown) {
        m_error = QStringLiteral("--busy-server: there is no game server %1").arg(m_options.busyServer);
        return false;
    }
    transaction.commit();
    // Recorded only after the commit, so a password is reported only for a database that really
    // holds it. One set in the options is not recorded as generated.
    if (generate)
        m_generatedDemoPassword = password;
    return true;
}

} // namespace devserver
