/*
 * Holds which of three screens is up and polls the server list only while the directory is the one
 * shown. Navigation changes the state first and then goes through followScreen(), which starts or
 * stops the polling and emits changed(). A failed poll keeps the last list, so an error and a list
 * can stand together, and the texts and offers have to choose between them.
 */
#include "ServerDirectory.h"

#include "GameServerRequests.h"
#include "JsonRead.h"
#include "StaffSession.h"

#include <QJsonArray>

ServerDirectory::ServerDirectory(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context),
      m_list(context.clock,
             [this] {
                 return GameServerRequests::request(QStringLiteral("/staff/game/servers"), m_context.session.token(),
                                                    TimeoutMs);
             },
             context.api, {PeriodMs, PeriodicRefresh::Overlap::SkipWhileRunning, PeriodicRefresh::Leaving::Cancel},
             PolledLoad::OnFailure::KeepData,
             [](const Failure &failure) { return GameServerRequests::failureText(failure, tr("Server data unavailable")); },
             &ServerDirectory::readList, this)
{
    connect(&m_list.load(), &PolledLoad::changed, this, &ServerDirectory::changed);
    followScreen();
}

std::optional<ServerDirectory::ServerList> ServerDirectory::readList(const QJsonValue &body)
{
    // An empty result rejects the whole body, while a single unreadable record is merely left out
    // below: of three entries, one with an empty id, two remain.
    if (!body.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(body);
    ServerList list;
    list.canManage = fields.flag(QLatin1String("canManage"));
    const QJsonArray servers = fields.array(QLatin1String("servers"));
    list.servers.reserve(servers.size());
    for (const QJsonValue &value : servers) {
        // A record without a key cannot be shown or opened.
        auto server = GameServerListing::read(value);
        if (server && !server->id.isEmpty())
            list.servers.append(std::move(*server));
    }
    return list;
}

const QList<GameServerListing> &ServerDirectory::servers() const
{
    // The caller gets a reference, so the empty list must outlive the call.
    static const QList<GameServerListing> none;
    return hasList() ? m_list.value()->servers : none;
}

ServerDirectory::Card ServerDirectory::card(const GameServerListing &server) const
{
    return {server.name, GameServerLabels::statusBadge(server), GameServerLabels::versionLine(server),
            GameServerLabels::playerCount(server), GameServerLabels::heartbeat(server, m_context.locale)};
}

QString ServerDirectory::statusText() const
{
    // The error comes first: after a failed first poll there is no list either, and "Loading
    // servers…" would be wrong beside the error.
    if (!errorText().isEmpty())
        return QString();
    if (!hasList())
        return tr("Loading servers…");
    if (m_list.value()->servers.isEmpty())
        return tr("No servers registered.");
    return QString();
}

ServerDirectory::Screen ServerDirectory::screen() const
{
    // The host view wins over a selected server. openHost() leaves m_selectedId as it is, so both
    // can be set until showDirectory() clears them.
    if (m_hostOpen)
        return Screen::Host;
    return m_selectedId.isEmpty() ? Screen::Directory : Screen::Server;
}

bool ServerDirectory::offersCreate() const
{
    return hasList() && m_list.value()->canManage && errorText().isEmpty() && !m_createOpen;
}

void ServerDirectory::followScreen()
{
    // The list loop runs only while the directory is on screen; its last outcome stays.
    if (screen() == Screen::Directory) {
        // showDirectory() may be called with the directory already up; a loop that is running is
        // then left alone.
        if (!m_list.load().isActive())
            m_list.load().start();
    } else {
        m_list.load().stop();
    }
    Q_EMIT changed();
}

void ServerDirectory::select(const QString &id)
{
    m_selectedId = id;
    followScreen();
}

void ServerDirectory::showDirectory()
{
    m_selectedId.clear();
    m_hostOpen = false;
    followScreen();
}

void ServerDirectory::openHost()
{
    m_hostOpen = true;
    followScreen();
}

void ServerDirectory::setCreateFormOpen(bool open)
{
    m_createOpen = open;
    Q_EMIT changed();
}

void ServerDirectory::created(const QString &id)
{
    // Cleared before select(), so the changed() emitted there already finds the form closed, and a
    // later return to the directory does not reopen it.
    m_createOpen = false;
    select(id);
}
