#pragma once

#include "ApiOrigin.h"
#include "Failure.h"
#include "FailureRule.h"

#include <QIODevice>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Clock;
class Transport;
class ApiCall;

struct ApiRequest
{
    QByteArray method;             // empty: POST with a body, GET without
    QString path;                  // relative to the API base, starting with "/"
    QString token;                 // sent as bearer token when not empty
    std::optional<QJsonValue> body;
    int timeoutMs = 0;             // measured until the whole answer is read; 0: none
    FailureRule rule;
    bool readsAnswer = true;       // false: any 2xx succeeds and the body is ignored
    // Raw transfers. The devices belong to the caller and must outlive the request.
    QIODevice *upload = nullptr;   // the body, read as it is sent: application/octet-stream
    QIODevice *download = nullptr; // a 2xx answer's body is written here instead of parsed
    qint64 maxAnswerBytes = 0;     // 0: MaxJsonAnswerBytes
    // Bytes sent of an upload, or received of a download; delivered like the completion.
    std::function<void(qint64 done, qint64 total)> progress;
};

struct ApiResult
{
    std::optional<Failure> failure;
    QJsonValue body;       // the parsed answer; undefined for 204 or an unread answer
    bool noContent = false;
    QByteArray contentType = {};   // of a 2xx answer, as sent

    bool ok() const { return !failure.has_value(); }
};

// Cancels a request; harmless once the request has completed.
class RequestHandle
{
public:
    RequestHandle() = default;
    explicit RequestHandle(ApiCall *call);
    void cancel();
    bool isRunning() const;
    // The object of the request in flight; destroyed when the request has ended in any way.
    QObject *call() const;

private:
    QPointer<ApiCall> m_call;
};

// Forms every API request and turns its answer into a result by the caller's rule.
// Completions go to a context object: when it is gone, or the request was cancelled,
// the completion is not called.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxJsonAnswerBytes = 16 * 1024 * 1024;

    ApiClient(const ApiOrigin &origin, Transport &transport, Clock &clock, QObject *parent = nullptr);

    QString apiBase() const { return m_origin.apiBase(); }
    QString socketUrl() const { return m_origin.socketUrl(); }
    Clock &clock() const { return m_clock; }

    RequestHandle send(const ApiRequest &request, QObject *context,
                       std::function<void(const ApiResult &)> completion);

private:
    ApiOrigin m_origin;
    Transport &m_transport;
    Clock &m_clock;
};
