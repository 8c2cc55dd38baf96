/*
 * Keeps one server-side collection current by loading it periodically and posting actions to the
 * same path. Loads and actions share request(), which differs for them only in the body. Results
 * reach the owner through m_apply, and changed() follows each finished load, whether it succeeded
 * or not.
 */
#include "WorkflowSync.h"

#include "PeriodicRefresh.h"
#include "StaffSession.h"

WorkflowSync::WorkflowSync(const ViewContext &context, QString path, Apply apply, QObject *parent)
    : QObject(parent), m_context(context), m_path(std::move(path)), m_apply(std::move(apply))
{
    m_refresh = new PeriodicRefresh(context.clock, PeriodMs, PeriodicRefresh::Overlap::StartRegardless,
                                    PeriodicRefresh::Leaving::Cancel,
                                    [this](PeriodicRefresh::Run run) {
                                        run.send(m_context.api, request(), this,
                                                 [this](const ApiResult &result) { loaded(result); });
                                    },
                                    this);
    m_refresh->start();
}

// The token is read from the session for each request, so a later load uses the token of that
// moment.
ApiRequest WorkflowSync::request(std::optional<QJsonValue> body) const
{
    ApiRequest request;
    request.path = m_path;
    request.token = m_context.session.token();
    request.body = std::move(body);
    request.rule = FailureRule::prefixed(tr("API "));
    return request;
}

void WorkflowSync::fail(const Failure &failure)
{
    m_errorText = failure.fullText();
}

void WorkflowSync::loaded(const ApiResult &result)
{
    if (!result.ok())
        fail(*result.failure);
    else if (!m_apply(result.body))
        fail({Failure::Kind::Malformed, tr("The API server sent an answer that could not be read."), 0});
    Q_EMIT changed();
}

void WorkflowSync::act(const QJsonObject &body, Done done)
{
    m_context.api.send(request(body), this, [this, done](const ApiResult &answer) {
        if (!answer.ok()) {
            fail(*answer.failure);
            Q_EMIT changed();
            if (done)
                done(std::nullopt);
            return;
        }
        // The POST's body is captured because done() runs after this second request. A successful
        // action emits changed() twice: loaded() emits it with the new data, then again once the
        // error text is empty.
        m_context.api.send(request(), this, [this, done, body = answer.body](const ApiResult &result) {
            loaded(result);
            m_errorText.clear();
            Q_EMIT changed();
            if (done)
                done(body);
        });
    });
}
