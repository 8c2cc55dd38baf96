#include "DevServer.h"

#include "DemoPassword.h"
#include "api/AuthApi.h"
#include "api/HealthApi.h"
#include "api/StaffApi.h"
#include "auth/Authenticator.h"
#include "http/ApiServer.h"
#include "http/RequestDispatcher.h"
#include "http/Router.h"
#include "storage/AccountStore.h"
#include "storage/Database.h"
#include "storage/DemoSeeder.h"
#include "storage/SchemaMigrator.h"
#include "storage/SessionStore.h"

#include <QDir>
#include <QTcpServer>

namespace devserver {

// Built once the database is ready; members are in dependency order.
struct DevServer::Services
{
    Services(Database &database, const PasswordHasher &hasher)
        : accounts(database)
        , sessions(database)
        , authenticator(sessions, accounts)
        , auth(accounts, sessions, hasher)
        , health(database)
        , router(QStringLiteral("/api/v1"))
        , dispatcher(router, authenticator)
        , server(dispatcher)
    {
        auth.addRoutes(router);
        staff.addRoutes(router);
        health.addRoutes(router);
    }

    AccountStore accounts;
    SessionStore sessions;
    Authenticator authenticator;
    AuthApi auth;
    StaffApi staff;
    HealthApi health;
    Router router;
    RequestDispatcher dispatcher;
    ApiServer server;
};

DevServer::DevServer(const ServerOptions &options)
    : m_options(options)
    , m_hasher(options.hashIterations)
{
}

DevServer::~DevServer() = default;

bool DevServer::start()
{
    auto listener = std::make_unique<QTcpServer>();
    if (!listener->listen(m_options.address, m_options.port)) {
        m_error = QStringLiteral("cannot listen on %1:%2: %3")
                      .arg(m_options.address.toString(), QString::number(m_options.port), listener->errorString());
        return false;
    }
    m_port = listener->serverPort();

    const QDir dataDir(m_options.dataDir);
    if (!dataDir.mkpath(QStringLiteral("."))) {
        m_error = QStringLiteral("cannot create the data folder %1").arg(dataDir.absolutePath());
        return false;
    }
    try {
        m_database = std::make_unique<Database>(dataDir.filePath(DatabaseFileName));
        prepareDatabase();
    } catch (const StorageError &error) {
        m_error = QString::fromStdString(error.what());
        return false;
    }

    m_services = std::make_unique<Services>(*m_database, m_hasher);
    m_services->server.bind(listener.release());
    return true;
}

void DevServer::prepareDatabase()
{
    Database::Transaction transaction(*m_database);
    QString generated;
    if (SchemaMigrator(*m_database, migrations()).migrate() == 0) {
        const bool generate = m_options.demoPassword.isEmpty();
        const QString password = generate ? DemoPassword::generate() : m_options.demoPassword;
        DemoSeeder(*m_database, m_hasher).seed(password);
        if (generate)
            generated = password;
    }
    transaction.commit();
    m_generatedDemoPassword = generated;
}

} // namespace devserver
