#pragma once

#include "Transport.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

// One request seen by the scripted transport; the test answers it.
class ScriptedCall final : public TransportCall
{
public:
    ScriptedCall(const HttpRequest &request, QObject *parent) : TransportCall(parent), request(request) {}

    void reply(int status, const QByteArray &body = QByteArray(), const QByteArray &contentType = "application/json");
    void replyJson(int status, const QJsonObject &body);
    void unreachable(const QString &error = QStringLiteral("Connection refused"));
    void abort() override;

    QString path() const { return request.url.path(QUrl::FullyEncoded); }
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;

    HttpRequest request;
    bool aborted = false;
    bool answered = false;
};

// A transport whose answers the test gives, one call at a time.
class ScriptedTransport final : public Transport
{
public:
    TransportCall *start(const HttpRequest &request, QObject *parent) override;

    // The oldest call to a path ending in pathSuffix that is still waiting; null when none.
    ScriptedCall *pending(const QString &pathSuffix = QString()) const;
    // The most recent call to such a path that is still waiting; null when none.
    ScriptedCall *newest(const QString &pathSuffix = QString()) const;
    int pendingCount(const QString &pathSuffix = QString()) const;
    // Every call to such a path still waiting, oldest first.
    QList<ScriptedCall *> pendingCalls(const QString &pathSuffix = QString()) const;
    // Every request started so far, also those whose calls are gone.
    const QList<HttpRequest> &requests() const { return m_requests; }
    int requestCount(const QString &pathSuffix) const;

private:
    QList<QPointer<ScriptedCall>> m_calls;
    QList<HttpRequest> m_requests;
};
