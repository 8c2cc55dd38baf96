#include "LiveStatus.h"

#include "ApiClient.h"
#include "PeriodicRefresh.h"
#include "StaffSession.h"

namespace {

const QJsonObject Unavailable{{QStringLiteral("state"), QStringLiteral("unavailable")}};

ApiRequest statusRequest(const QString &path, const QString &token, int timeoutMs, FailureRule::Body body)
{
    ApiRequest request;
    request.path = path;
    request.token = token;
    request.timeoutMs = timeoutMs;
    request.rule = FailureRule::prefixed(QStringLiteral("HTTP "), body);
    return request;
}

} // namespace

LiveStatus::LiveStatus(StaffSession &session, ApiClient &api, Clock &clock, QObject *parent)
    : QObject(parent), m_session(session), m_api(api), m_gameServer(Unavailable)
{
    using Refresh = PeriodicRefresh;
    m_apiCheck = new Refresh(clock, ApiCheckPeriodMs, Refresh::Overlap::SkipWhileRunning, Refresh::Leaving::LetFinish,
                             [this](Refresh::Run run) {
        // The health answer is read even when its status failed, so parse it first.
        const auto health = statusRequest(QStringLiteral("/health"), QString(), ApiCheckTimeoutMs,
                                          FailureRule::Body::ErrorParsedFirst);
        run.track(m_api.send(health, this, [this, run](const ApiResult &result) mutable {
            const bool healthy = result.ok()
                && result.body.toObject().value(QLatin1String("database")).toString() == QLatin1String("connected");
            if (!healthy) {
                if (run.isCurrent())
                    setConnection(Connection::Disconnected, std::nullopt);
                run.finish();
                return;
            }
            const auto overview = statusRequest(QStringLiteral("/staff/overview"), m_session.token(),
                                                ApiCheckTimeoutMs, FailureRule::Body::StatusFirst);
            run.send(m_api, overview, this, [this](const ApiResult &result) {
                if (result.ok() && result.body.isObject())
                    setConnection(Connection::Connected, result.body.toObject());
                else
                    setConnection(Connection::Disconnected, std::nullopt);
            });
        }));
    }, this);

    m_gameServerPoll = new Refresh(clock, GameServerPeriodMs, Refresh::Overlap::StartRegardless,
                                   Refresh::Leaving::Cancel, [this](Refresh::Run run) {
        const auto request = statusRequest(QStringLiteral("/staff/game/server"), m_session.token(),
                                           GameServerTimeoutMs, FailureRule::Body::StatusFirst);
        run.send(m_api, request, this, [this](const ApiResult &result) {
            setGameServer(result.ok() && result.body.isObject() ? result.body.toObject() : Unavailable);
        });
    }, this);

    restart();
}

void LiveStatus::restart()
{
    m_apiCheck->start();
    m_gameServerPoll->stop();
    setGameServer(Unavailable);
    if (m_session.hasPermission(QStringLiteral("servers.read")))
        m_gameServerPoll->start();
}

void LiveStatus::setConnection(Connection connection, std::optional<QJsonObject> overview)
{
    m_connection = connection;
    m_overview = std::move(overview);
    Q_EMIT changed();
}

void LiveStatus::setGameServer(const QJsonObject &status)
{
    if (status == m_gameServer)
        return;
    m_gameServer = status;
    Q_EMIT changed();
}

std::optional<qint64> LiveStatus::overviewCount(const QString &field) const
{
    if (!m_overview)
        return std::nullopt;
    const QJsonValue value = m_overview->value(field);
    if (!value.isDouble())
        return std::nullopt;
    return qint64(value.toDouble());
}

QString LiveStatus::gameState() const
{
    return m_gameServer.value(QLatin1String("state")).toString();
}

QString LiveStatus::apiStatusText() const
{
    switch (m_connection) {
    case Connection::Checking:
        return tr("Checking API…");
    case Connection::Connected:
        return tr("API connected");
    case Connection::Disconnected:
        return tr("API disconnected");
    }
    return QString();
}

QString LiveStatus::gameStatusText() const
{
    const QString state = gameState();
    if (state == QLatin1String("online"))
        return tr("Online");
    if (state == QLatin1String("offline"))
        return tr("Offline");
    return tr("Status unavailable");
}
