/*
 * Polls the network in two independent loops and reduces the answers to what the frame shows. The
 * API check is a chain of two requests, health and then the overview; success fills m_overview,
 * failure clears it, and connection() derives its state from that. The game server loop passes
 * through followGameServer(), which keeps its own copy of the shown status and reports only real
 * changes. Both paths end in changed(), after which readers ask for the current values. restart()
 * begins both loops anew and looks at the permission again.
 */
#include "LiveStatus.h"

#include "ApiClient.h"
#include "JsonRead.h"
#include "StaffSession.h"

namespace {

ApiRequest statusRequest(const QString &path, const QString &token, int timeoutMs, FailureRule::Body body)
{
    ApiRequest request;
    request.path = path;
    request.token = token;
    request.timeoutMs = timeoutMs;
    request.rule = FailureRule::prefixed(QStringLiteral("HTTP "), body);
    return request;
}

// Both loops fail silently: only their state shows.
QString silent(const Failure &)
{
    // connection() only tests whether an error text is present, so the wording plays no part in
    // the state.
    return LiveStatus::tr("unavailable");
}

PolledLoad::Rules apiCheckRules(std::optional<NetworkOverview> &overview)
{
    PolledLoad::Rules rules;
    // One check is two requests of up to 4000 ms each, so it can take about 8000 ms and outlast
    // the 5000 ms period. Ticks that fall into a running check are skipped instead of piling up.
    rules.loop = {LiveStatus::ApiCheckPeriodMs, PeriodicRefresh::Overlap::SkipWhileRunning,
                  PeriodicRefresh::Leaving::LetFinish};
    rules.onFailure = PolledLoad::OnFailure::DropData;
    rules.failureText = silent;
    rules.apply = [&overview](const QJsonValue &body) {
        if (!body.isObject())
            return false;
        overview = NetworkOverview::read(body.toObject());
        return true;
    };
    rules.drop = [&overview] { overview.reset(); };
    return rules;
}

} // namespace

LiveStatus::LiveStatus(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context),
      m_apiCheck(new PolledLoad(context.clock,
                                [this](PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done) {
                                    fetchOverview(run, std::move(done));
                                },
                                apiCheckRules(m_overview), this)),
      m_gameServer(context.clock,
                   [this] {
                       // The token is asked for as each request is built, not stored at
                       // construction.
                       return statusRequest(QStringLiteral("/staff/game/server"), m_context.session.token(),
                                            GameServerTimeoutMs, FailureRule::Body::StatusFirst);
                   },
                   context.api,
                   {GameServerPeriodMs, PeriodicRefresh::Overlap::StartRegardless, PeriodicRefresh::Leaving::Cancel},
                   PolledLoad::OnFailure::DropData, silent,
                   [](const QJsonValue &body) -> std::optional<GameServerStatus> {
                       if (!body.isObject())
                           return std::nullopt;
                       return GameServerStatus::read(body);
                   },
                   this)
{
    connect(m_apiCheck, &PolledLoad::changed, this, &LiveStatus::changed);
    connect(&m_gameServer.load(), &PolledLoad::changed, this, &LiveStatus::followGameServer);
    restart();
}

// The health answer first (read even when its status failed, so parsed first), then the overview.
void LiveStatus::fetchOverview(PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done)
{
    const auto health = statusRequest(QStringLiteral("/health"), QString(), ApiCheckTimeoutMs,
                                      FailureRule::Body::ErrorParsedFirst);
    // The second request is sent from the first one's callback under the same run, so the loop
    // sees one check with one result. Each path hands done a single answer: the failure below, or
    // whatever the overview request brings. The lambda is mutable so that it can move its own copy
    // of done onward.
    run.track(m_context.api.send(health, this, [this, run, done](const ApiResult &result) mutable {
        const bool healthy = result.ok()
            && JsonRead::Fields(result.body).text(QLatin1String("database")) == QLatin1String("connected");
        if (!healthy) {
            done({Failure::check(tr("The API reports no database connection.")), {}, false});
            return;
        }
        const auto overview = statusRequest(QStringLiteral("/staff/overview"), m_context.session.token(),
                                            ApiCheckTimeoutMs, FailureRule::Body::StatusFirst);
        run.send(m_context.api, overview, this, std::move(done));
    }));
}

// The game server loop is stopped first, so that followGameServer() resets the shown status to
// unavailable before a new answer arrives. Without the "servers.read" permission the loop stays
// stopped and the status stays that way.
void LiveStatus::restart()
{
    m_apiCheck->start();
    m_gameServer.load().stop();
    followGameServer();
    if (m_context.session.hasPermission(QStringLiteral("servers.read")))
        m_gameServer.load().start();
}

void LiveStatus::followGameServer()
{
    // A stopped loop keeps its last value; without a running loop the status is unavailable.
    const GameServerStatus shown = m_gameServer.load().isActive() ? m_gameServer.value().value_or(GameServerStatus())
                                                                  : GameServerStatus();
    // An unchanged answer, as with a server that stays online from poll to poll, emits nothing.
    if (shown == m_shownGameServer)
        return;
    m_shownGameServer = shown;
    Q_EMIT changed();
}

// The overview decides first. Without one, a check that has neither loaded nor failed is still
// Checking; once an error text exists, as after a failed health answer, it is Disconnected.
LiveStatus::Connection LiveStatus::connection() const
{
    if (m_overview)
        return Connection::Connected;
    return m_apiCheck->hasLoaded() || !m_apiCheck->errorText().isEmpty() ? Connection::Disconnected
                                                                          : Connection::Checking;
}

NetworkOverview NetworkOverview::read(const QJsonObject &body)
{
    const JsonRead::Fields f(body);
    return {f.integer(QLatin1String("tickets")), f.integer(QLatin1String("reports")),
            f.integer(QLatin1String("registered"))};
}

QString LiveStatus::apiStatusText() const
{
    switch (connection()) {
    case Connection::Checking:
        return tr("Checking API…");
    case Connection::Connected:
        return tr("API connected");
    case Connection::Disconnected:
        return tr("API disconnected");
    }
    return QString();
}

// The comparison is exact, so an empty state or any other word ends as "Status unavailable".
QString LiveStatus::gameStatusText() const
{
    const QString state = gameState();
    if (state == QLatin1String("online"))
        return tr("Online");
    if (state == QLatin1String("offline"))
        return tr("Offline");
    return tr("Status unavailable");
}
