/*
 * Records each request and leaves its call open until the test ends it. start() keeps a guarded
 * pointer to the call and a separate copy of the request, so requestCount() still counts requests
 * whose calls were deleted. A call ends once, by reply(), unreachable() or abort(), and emits
 * finished() then; further attempts do nothing. The lookups share isWaiting(), which passes over
 * calls that are deleted, answered or aborted.
 */
#include "ScriptedTransport.h"

#include <QIODevice>
#include <QJsonDocument>

void ScriptedCall::reply(int status, const QByteArray &body, const QByteArray &contentType)
{
    if (aborted || answered)
        return;
    // Set before finished() is emitted, so a slot that aborts this call or looks for waiting ones
    // finds it already ended.
    answered = true;
    HttpAnswer answer;
    answer.status = status;
    // As the real transport does: a successful answer goes to the sink when there is one.
    if (request.answerSink && status >= 200 && status <= 299)
        request.answerSink->write(body);
    else
        answer.body = body;
    answer.contentType = contentType;
    Q_EMIT finished(answer);
}

void ScriptedCall::replyJson(int status, const QJsonObject &body)
{
    reply(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void ScriptedCall::unreachable(const QString &error)
{
    if (aborted || answered)
        return;
    answered = true;
    HttpAnswer answer;
    answer.outcome = HttpAnswer::Outcome::Unreachable;
    answer.error = error;
    Q_EMIT finished(answer);
}

void ScriptedCall::abort()
{
    if (aborted || answered)
        return;
    // As Qt's replies do: the end of the exchange is reported before abort() returns.
    aborted = true;
    HttpAnswer answer;
    answer.outcome = HttpAnswer::Outcome::Unreachable;
    answer.error = QStringLiteral("Operation canceled");
    Q_EMIT finished(answer);
}

// Gives the first match in any letter case. An absent header and an empty one compare equal here;
// hasHeader() tells them apart.
QByteArray ScriptedCall::header(const QByteArray &name) const
{
    for (const auto &h : request.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool ScriptedCall::hasHeader(const QByteArray &name) const
{
    for (const auto &h : request.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TransportCall *ScriptedTransport::start(const HttpRequest &request, QObject *parent)
{
    auto *call = new ScriptedCall(request, parent);
    m_calls.append(call);
    m_requests.append(request);
    return call;
}

namespace {

bool isWaiting(const ScriptedCall *call, const QString &pathSuffix)
{
    // Only the end of the path counts: "/access" would match "/staff/access" as well.
    return call && !call->aborted && !call->answered && call->path().endsWith(pathSuffix);
}

} // namespace

ScriptedCall *ScriptedTransport::pending(const QString &pathSuffix) const
{
    for (const auto &call : m_calls) {
        if (isWaiting(call, pathSuffix))
            return call;
    }
    return nullptr;
}

ScriptedCall *ScriptedTransport::newest(const QString &pathSuffix) const
{
    // Walks from the back, so of several waiting calls to one path the latest started wins.
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if (isWaiting(*it, pathSuffix))
            return *it;
    }
    return nullptr;
}

int ScriptedTransport::pendingCount(const QString &pathSuffix) const
{
    int count = 0;
    for (const auto &call : m_calls)
        count += isWaiting(call, pathSuffix);
    return count;
}

QList<ScriptedCall *> ScriptedTransport::pendingCalls(const QString &pathSuffix) const
{
    QList<ScriptedCall *> calls;
    for (const auto &call : m_calls) {
        if (isWaiting(call, pathSuffix))
            calls.append(call);
    }
    return calls;
}

int ScriptedTransport::requestCount(const QString &pathSuffix) const
{
    int count = 0;
    // Compares the encoded path, as path() does, so a suffix with special characters has to be
    // given percent-encoded.
    for (const auto &request : m_requests)
        count += request.url.path(QUrl::FullyEncoded).endsWith(pathSuffix);
    return count;
}
