/*
 * Keeps the account's sessions and security events up to date and ends sessions on request. One
 * load consists of two requests, which fetch() joins into a single answer for apply(), so both
 * lists are replaced or dropped together. Ending a session goes through send(), which sets m_busy;
 * on success the flag stays set through the refresh that follows, and loaded() clears it. Until
 * then further revocations are refused, so the user acts on a fresh list.
 */
#include "AccountSecurity.h"

#include "JsonRead.h"
#include "LocaleFormat.h"
#include "Prompts.h"
#include "StaffSession.h"

#include <QUrl>

// Anything but a JSON object gives no record at all, rather than one with empty fields.
std::optional<AccountSession> AccountSession::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    return AccountSession{fields.text(QLatin1String("id")), fields.text(QLatin1String("device_name")),
                          fields.timestamp(QLatin1String("created_at"))};
}

std::optional<SecurityEvent> SecurityEvent::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    return SecurityEvent{fields.text(QLatin1String("id")), fields.timestamp(QLatin1String("created_at")),
                         fields.text(QLatin1String("action"))};
}

AccountSecurity::AccountSecurity(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    const PolledLoad::Loop loop{PeriodMs, PeriodicRefresh::Overlap::StartRegardless, PeriodicRefresh::Leaving::Cancel};
    m_load = new PolledLoad(
        context.clock,
        [this](PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done) { fetch(run, std::move(done)); },
        PolledLoad::droppingOnFailure(loop, [this](const QJsonValue &body) { return apply(body); },
                                      [this] {
                                          m_sessions.reset();
                                          m_events.reset();
                                      }),
        this);
    // Connected before the start, so no signal from the first load can be missed.
    connect(m_load, &PolledLoad::changed, this, &AccountSecurity::loaded);
    m_load->start();
}

// subPath is appended as it stands, so a caller must encode any part that is not a fixed text.
ApiRequest AccountSecurity::request(const QString &subPath, const QByteArray &method) const
{
    ApiRequest request;
    request.method = method;
    request.path = QStringLiteral("/auth") + subPath;
    request.token = m_context.session.token();
    request.timeoutMs = TimeoutMs;
    request.rule = FailureRule::prefixed(tr("HTTP "));
    return request;
}

// Sends both requests and calls done once, after the second answer. If sessions fails and audit
// then succeeds, the first answer stores its failure and lowers open to 1, the second lowers it to
// 0 and passes that failure on.
void AccountSecurity::fetch(PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done)
{
    // Both answers are awaited; the first failure to arrive is the one reported.
    struct Pair
    {
        std::function<void(const ApiResult &)> done;
        std::optional<Failure> failure;
        QJsonObject bodies;
        // Starts at 2 rather than being counted up, so one early answer cannot complete the pair.
        int open = 2;
    };
    // Shared by both callbacks, so it lives until the last of them is gone.
    auto pair = std::make_shared<Pair>();
    pair->done = std::move(done);
    const auto collect = [pair](const QString &name) {
        return [pair, name](const ApiResult &result) {
            if (!result.ok() && !pair->failure)
                pair->failure = result.failure;
            pair->bodies.insert(name, result.body);
            if (--pair->open == 0)
                pair->done(ApiResult{pair->failure, pair->bodies, false});
        };
    };
    // Both requests are tracked by the same run, since they make up one load.
    run.track(m_context.api.send(request(QStringLiteral("/sessions")), this, collect(QStringLiteral("sessions"))));
    run.track(m_context.api.send(request(QStringLiteral("/audit")), this, collect(QStringLiteral("audit"))));
}

// Takes apart the object put together by fetch(). The outer keys are the names given to collect,
// so the session list sits under "sessions" twice: once as the request's name, once as the field
// in its answer.
bool AccountSecurity::apply(const QJsonValue &body)
{
    const JsonRead::Fields sessions(body.toObject().value(QLatin1String("sessions")));
    const JsonRead::Fields audit(body.toObject().value(QLatin1String("audit")));
    m_sessions = JsonRead::records<AccountSession>(sessions.array(QLatin1String("sessions")));
    m_currentId = sessions.text(QLatin1String("currentSession"));
    m_events = JsonRead::records<SecurityEvent>(audit.array(QLatin1String("events")));
    return true;
}

void AccountSecurity::loaded()
{
    m_errorText = m_load->errorText();
    // Set only after a successful revocation, so ordinary periodic loads leave m_busy alone.
    if (m_awaitingRefresh) {
        m_awaitingRefresh = false;
        m_busy = false;
    }
    Q_EMIT changed();
}

// Empty both when there are no sessions and when they are unavailable; hasSessions() tells which.
QList<AccountSecurity::SessionLine> AccountSecurity::sessionLines() const
{
    QList<SessionLine> lines;
    for (const AccountSession &session : m_sessions.value_or(QList<AccountSession>())) {
        const bool current = session.id == m_currentId;
        lines.append({session.id, session.deviceName,
                      LocaleFormat::dateTime(session.createdAt, m_context.locale) + QStringLiteral(" · ")
                          + (current ? tr("Current") : tr("Active")),
                      !current});
    }
    return lines;
}

QStringList AccountSecurity::eventLines() const
{
    QStringList lines;
    for (const SecurityEvent &event : m_events.value_or(QList<SecurityEvent>()))
        lines.append(LocaleFormat::dateTime(event.createdAt, m_context.locale) + QStringLiteral(" · ") + event.action);
    return lines;
}

// Needs a loaded list with at least one session besides the current one.
bool AccountSecurity::canRevokeOthers() const
{
    if (m_busy || !m_sessions)
        return false;
    return std::any_of(m_sessions->cbegin(), m_sessions->cend(),
                       [this](const AccountSession &session) { return session.id != m_currentId; });
}

// The current session is refused here as well, not just by hiding its button.
void AccountSecurity::revoke(const QString &sessionId)
{
    if (m_busy || sessionId == m_currentId)
        return;
    send(sessionId);
}

void AccountSecurity::revokeOthers()
{
    if (!canRevokeOthers())
        return;
    m_context.prompts.confirm({tr("Revoke other sessions"), tr("Revoke other sessions in this application?")}, this,
                              [this](bool yes) {
                                  // The answer comes later, and another revocation may have begun
                                  // while the question was open.
                                  if (yes && !m_busy)
                                      send(Others);
                              });
}

// Takes a session id or Others; both become the last path segment of the same DELETE request. An
// id such as "a/b" is sent as "a%2Fb".
void AccountSecurity::send(const QString &sessionId)
{
    m_busy = true;
    // Announced before sending, so the view can disable its buttons while the request runs.
    Q_EMIT changed();
    // The id comes from the server; encoded, it can only ever name one path segment.
    ApiRequest revocation = request(QStringLiteral("/sessions/") + QString::fromLatin1(QUrl::toPercentEncoding(sessionId)),
                                    QByteArrayLiteral("DELETE"));
    revocation.readsAnswer = false;
    m_context.api.send(revocation, this, [this](const ApiResult &result) {
        if (!result.ok()) {
            m_errorText = result.failure->fullText();
            // No refresh follows a failure, so the flag is released here.
            m_busy = false;
            Q_EMIT changed();
            return;
        }
        // The busy flag stays until the refresh that follows has settled.
        m_awaitingRefresh = true;
        // The list is loaded again rather than edited here, so what is shown is the server's state
        // after the revocation.
        m_load->start();
    });
}
