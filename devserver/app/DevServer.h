#pragma once

#include "ServerOptions.h"
#include "auth/PasswordHasher.h"
#include "http/Router.h"
#include "storage/Migration.h"

#include <memory>

class QDir;

namespace devserver {

class Database;

// The whole server: listening socket, database and API families, wired together.
class DevServer
{
public:
    static constexpr QLatin1StringView DatabaseFileName{"keldrown.sqlite"};

    // The schema's history, every family's steps in order, each seeding what it makes.
    static const QList<Migration> &schema();

    explicit DevServer(const ServerOptions &options);
    ~DevServer();

    // Listens first, then opens the data folder's database, migrating it and seeding a
    // new one, and serves from the event loop. On failure errorString() says why.
    bool start();

    quint16 port() const { return m_port; }
    // Set only when this start seeded a new database with a password it made up; also
    // when start() failed after that.
    QString generatedDemoPassword() const { return m_generatedDemoPassword; }
    QString errorString() const { return m_error; }
    // Every route the server answers, with its access; empty until started.
    QList<Router::Route> routes() const;

private:
    struct Services;

    bool createPrivately(const QDir &dataDir, const QString &databasePath);
    bool prepareDatabase();

    ServerOptions m_options;
    PasswordHasher m_hasher;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Services> m_services;
    quint16 m_port = 0;
    QString m_generatedDemoPassword;
    QString m_error;
};

} // namespace devserver
