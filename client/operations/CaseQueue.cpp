/*
 * Polls one path for a staff queue's list and sends changes to that same path, one at a time.
 * Loads and changes both end in the changed signal, and m_acting decides which may touch the list:
 * while it is set, loads are ignored and further changes refused. The list itself belongs to the
 * two functions passed in.
 */
#include "CaseQueue.h"

#include "StaffSession.h"

#include <QJsonObject>

CaseQueueCore::CaseQueueCore(const ViewContext &context, const QString &path, ReadItems readItems, PutFirst putFirst,
                             QObject *parent)
    : QObject(parent), m_context(context), m_path(path), m_putFirst(std::move(putFirst))
{
    PolledLoad::Rules rules;
    rules.loop = {PeriodMs, PeriodicRefresh::Overlap::StartRegardless, PeriodicRefresh::Leaving::Cancel};
    rules.onFailure = PolledLoad::OnFailure::KeepData;
    rules.failureText = [](const Failure &failure) { return failure.fullText(); };
    // False marks the answer as unusable. A body that is no object has no "items" and fails like
    // {"items": null}, while {"items": []} is a valid empty list.
    rules.apply = [this, readItems = std::move(readItems)](const QJsonValue &body) {
        const QJsonValue items = body.toObject().value(QLatin1String("items"));
        if (!items.isArray())
            return false;
        // A list read while a change is under way may predate it.
        return m_acting || readItems(items.toArray());
    };
    // The request is built inside the function, so the session's token is read for the load at
    // hand, not once at construction.
    m_load = new PolledLoad(context.clock, [this] { return request(std::nullopt); }, context.api, std::move(rules),
                            this);
    connect(m_load, &PolledLoad::changed, this, &CaseQueueCore::loaded);
    m_load->start();
}

// Without a body this is a load, with one a change.
ApiRequest CaseQueueCore::request(std::optional<QJsonValue> body) const
{
    ApiRequest result;
    result.path = m_path;
    result.token = m_context.session.token();
    result.body = std::move(body);
    result.timeoutMs = TimeoutMs;
    result.rule = FailureRule::prefixed(tr("API HTTP "));
    return result;
}

void CaseQueueCore::loaded()
{
    // A successful load leaves an earlier failure's text standing; any load's outcome is
    // dropped while a change is under way.
    if (!m_acting && !m_load->errorText().isEmpty())
        m_errorText = m_load->errorText();
    Q_EMIT changed();
}

bool CaseQueueCore::act(const QJsonObject &body, std::function<void(bool ok)> done)
{
    if (m_acting)
        return false;
    // Set before sending, so an answer that arrived at once could not leave it stuck on.
    m_acting = true;
    m_context.api.send(request(QJsonValue(body)), this, [this, done = std::move(done)](const ApiResult &result) {
        // Cleared before done runs, so done may start the next change.
        m_acting = false;
        std::optional<Failure> failure = result.failure;
        if (!failure && !m_putFirst(result.body))
            failure = Failure{Failure::Kind::Malformed, tr("The API server sent an answer that could not be read."), 0};
        m_errorText = failure ? failure->fullText() : QString();
        if (done)
            done(!failure);
        Q_EMIT changed();
    });
    // Lets views show that a change is under way.
    Q_EMIT changed();
    return true;
}

void CaseQueueCore::showError(const QString &text)
{
    m_errorText = text;
    Q_EMIT changed();
}
