#include "ServerDirectory.h"

#include "GameServerRequests.h"
#include "PeriodicRefresh.h"
#include "StaffSession.h"

#include <QJsonObject>

ServerDirectory::ServerDirectory(StaffSession &session, ApiClient &api, Clock &clock, QObject *parent)
    : QObject(parent), m_session(session), m_api(api)
{
    using Refresh = PeriodicRefresh;
    m_listLoop = new Refresh(clock, PeriodMs, Refresh::Overlap::SkipWhileRunning, Refresh::Leaving::Cancel,
                             [this](Refresh::Run run) {
        const auto request = GameServerRequests::request(QStringLiteral("/staff/game/servers"), m_session.token(),
                                                         TimeoutMs);
        run.send(m_api, request, this, [this](const ApiResult &result) {
            if (result.ok()) {
                const QJsonObject body = result.body.toObject();
                m_servers = body.value(QLatin1String("servers")).toArray();
                m_canManage = body.value(QLatin1String("canManage")).toBool();
                m_hasList = true;
                m_errorText.clear();
            } else {
                m_errorText = GameServerRequests::failureText(*result.failure, tr("Server data unavailable"));
            }
            Q_EMIT changed();
        });
    }, this);
    followScreen();
}

ServerDirectory::Screen ServerDirectory::screen() const
{
    if (m_hostOpen)
        return Screen::Host;
    return m_selectedId.isEmpty() ? Screen::Directory : Screen::Server;
}

bool ServerDirectory::offersCreate() const
{
    return m_hasList && m_canManage && m_errorText.isEmpty() && !m_createOpen;
}

void ServerDirectory::followScreen()
{
    // The list loop runs only while the directory is on screen; its last outcome stays.
    if (screen() == Screen::Directory) {
        if (!m_listLoop->isActive())
            m_listLoop->start();
    } else {
        m_listLoop->stop();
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
    m_createOpen = false;
    select(id);
}
