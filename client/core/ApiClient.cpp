/*
 * Turns an ApiRequest into an HTTP exchange and the answer into an ApiResult. send() builds the
 * HttpRequest, creates an ApiCall and starts it; when the transport reports the end, interpret()
 * applies the request's FailureRule and complete() hands the result to the caller. Answer,
 * deadline and cancellation share the m_finished flag, so whichever comes first ends the call and
 * the completion runs at most once.
 */
#include "ApiClient.h"

#include "Clock.h"
#include "Transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

Failure malformed()
{
    return {Failure::Kind::Malformed, ApiClient::tr("The API server sent an answer that is not valid JSON."), 0};
}

// An absent result means the body is not JSON; a body of null is valid and comes back as a JSON
// null.
std::optional<QJsonValue> parseJson(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    // The document reader takes only objects and arrays; a lone value (true, 0, "ok") is JSON too.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    // The size check refuses text that parses only because of the added brackets: 1,2 becomes an
    // array of two, and an empty body an array of none.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

// Empty when nothing was parsed, the body is not an object or error is not a text; messageFor()
// then falls back to the rule's own messages.
QString errorTextOf(const std::optional<QJsonValue> &body)
{
    if (!body || !body->isObject())
        return QString();
    return body->toObject().value(QLatin1String("error")).toString();
}

ApiResult interpret(const ApiRequest &request, const HttpAnswer &answer)
{
    ApiResult result;
    switch (answer.outcome) {
    case HttpAnswer::Outcome::Unreachable:
        result.failure = Failure{Failure::Kind::Transport,
                                 ApiClient::tr("The API server could not be reached (%1).").arg(answer.error), 0};
        return result;
    case HttpAnswer::Outcome::TooLarge:
        result.failure = Failure{Failure::Kind::Malformed, ApiClient::tr("The API server's answer was too large to read."), 0};
        return result;
    case HttpAnswer::Outcome::SinkFailed:
        result.failure = Failure{Failure::Kind::Transport,
                                 ApiClient::tr("The received file could not be written (%1).").arg(answer.error), 0};
        return result;
    case HttpAnswer::Outcome::Answered:
        break;
    }

    const bool success = answer.status >= 200 && answer.status <= 299;
    if (success)
        result.contentType = answer.contentType;
    // No parsing here: a download's body belongs to the sink, and an unread answer may hold
    // anything. A failed status goes on, so that the rule can still form its message.
    if (success && (!request.readsAnswer || request.download))
        return result;
    // A rule that parses the body first wants JSON even with 204.
    if (success && answer.status == 204 && request.rule.body != FailureRule::Body::ErrorParsedFirst) {
        result.noContent = true;
        return result;
    }

    const FailureRule &rule = request.rule;
    const bool parseFirst = rule.body == FailureRule::Body::ErrorParsedFirst;
    std::optional<QJsonValue> body;
    // Under StatusFirst a failed answer stays unparsed, so errorTextOf() below gets nothing.
    if (success || rule.body != FailureRule::Body::StatusFirst)
        body = parseJson(answer.body);
    // Example: a 502 with an HTML page ends here as Malformed under ErrorParsedFirst, but under
    // ErrorLenient it goes on and becomes a Status failure.
    if ((success || parseFirst) && !body) {
        result.failure = malformed();
        return result;
    }
    if (!success) {
        result.failure = Failure{Failure::Kind::Status, rule.messageFor(answer.status, errorTextOf(body)),
                                 answer.status};
        return result;
    }
    result.body = *body;
    return result;
}

} // namespace

// One request in flight: owns the transport call and the deadline.
class ApiCall : public QObject
{
public:
    ApiCall(ApiRequest request, QObject *context, std::function<void(const ApiResult &)> completion,
            QObject *parent)
        : QObject(parent), m_request(std::move(request)), m_context(context),
          m_completion(std::move(completion))
    {
    }

    // The finished handler is connected after start() returns, so it receives only answers the
    // transport reports later than that. The deadline is already running by then and so covers the
    // whole exchange.
    void begin(Transport &transport, Clock &clock, const HttpRequest &httpRequest)
    {
        if (m_request.timeoutMs > 0) {
            m_deadline = clock.createTimer(this);
            m_deadline->setSingleShot(true);
            connect(m_deadline, &ClockTimer::timeout, this, [this] {
                // Completed first: the abort may report the end of the exchange synchronously.
                ApiResult timedOut;
                timedOut.failure = Failure{Failure::Kind::Timeout, ApiClient::tr("The API server did not answer in time."), 0};
                complete(timedOut);
                m_call->abort();
            });
            m_deadline->start(m_request.timeoutMs);
        }
        m_call = transport.start(httpRequest, this);
        connect(m_call, &TransportCall::finished, this,
                [this](const HttpAnswer &answer) { complete(interpret(m_request, answer)); });
        if (m_request.progress) {
            connect(m_call, &TransportCall::progress, this, [this](qint64 done, qint64 total) {
                // Progress follows the completion's rule: nothing is delivered once the call has
                // ended or the context is gone.
                if (!m_finished && m_context)
                    m_request.progress(done, total);
            });
        }
    }

    void cancel()
    {
        if (m_finished)
            return;
        m_finished = true; // before abort: it may answer synchronously
        m_call->abort();
        deleteLater();
    }

private:
    void complete(const ApiResult &result)
    {
        // An answer that arrives after a timeout, or that abort() itself reports, stops here.
        if (m_finished)
            return;
        m_finished = true;
        if (m_deadline)
            m_deadline->stop();
        // Deletion waits for the event loop, so this object survives the completion below and the
        // abort() that the deadline handler makes afterwards.
        deleteLater();
        if (m_context)
            m_completion(result);
    }

    ApiRequest m_request;
    QPointer<QObject> m_context;
    std::function<void(const ApiResult &)> m_completion;
    TransportCall *m_call = nullptr;
    ClockTimer *m_deadline = nullptr;
    bool m_finished = false;
};

RequestHandle::RequestHandle(ApiCall *call) : m_call(call) {}

void RequestHandle::cancel()
{
    if (m_call)
        m_call->cancel();
    // The call object lives on until its deferred deletion, so the pointer is cleared here to make
    // isRunning() false at once.
    m_call.clear();
}

// Tells whether the call object still exists. Inside the completion it still does, so the handle
// reports true there.
bool RequestHandle::isRunning() const
{
    return !m_call.isNull();
}

QObject *RequestHandle::call() const
{
    return m_call.data();
}

ApiClient::ApiClient(const ApiOrigin &origin, Transport &transport, Clock &clock, QObject *parent)
    : QObject(parent), m_origin(origin), m_transport(transport), m_clock(clock)
{
}

RequestHandle ApiClient::send(const ApiRequest &request, QObject *context,
                              std::function<void(const ApiResult &)> completion)
{
    HttpRequest http;
    http.url = QUrl(m_origin.apiBase() + request.path);
    http.method = !request.method.isEmpty() ? request.method : QByteArray(request.body ? "POST" : "GET");
    http.maxAnswerBytes = request.maxAnswerBytes > 0 ? request.maxAnswerBytes : MaxJsonAnswerBytes;
    http.answerSink = request.download;
    if (!request.token.isEmpty())
        http.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + request.token.toUtf8()));
    // An upload takes precedence: if a JSON body is set as well, it is not sent. The length is
    // read from the device before sending, so its size must be known by now and must not change
    // during the transfer.
    if (request.upload) {
        http.method = !request.method.isEmpty() ? request.method : QByteArray("POST");
        http.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
        http.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(request.upload->size())));
        http.bodyDevice = request.upload;
    } else if (request.body) {
        http.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        // A JSON document holds just an object or an array, so any other value, such as a lone
        // number, is sent as an empty object.
        http.body = request.body->isArray()
            ? QJsonDocument(request.body->toArray()).toJson(QJsonDocument::Compact)
            : QJsonDocument(request.body->toObject()).toJson(QJsonDocument::Compact);
    }

    // The client is the parent, so destroying it also destroys calls in flight, without running
    // their completions. The returned handle does not own the call; dropping it leaves the request
    // running.
    auto *call = new ApiCall(request, context, std::move(completion), this);
    call->begin(m_transport, m_clock, http);
    return RequestHandle(call);
}
