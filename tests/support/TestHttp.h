#pragma once

#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>

struct TestHttpReply
{
    int status = 0;                                   // 0: no HTTP answer, see error
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;
    QString error;

    QByteArray header(const QByteArray &name) const;  // name without case; empty if absent
    QJsonObject json() const;                         // empty unless the body is a JSON object
};

// Blocking HTTP for server tests: each call runs its own event loop until the answer
// is in or TimeoutMs pass without progress. Never uses a proxy.
namespace TestHttp {

constexpr int TimeoutMs = 10000;

// A non-empty token goes out as "Authorization: Bearer <token>"; a non-empty body as JSON.
TestHttpReply send(const QByteArray &method, const QUrl &url, const QString &token = QString(),
                   const QByteArray &body = QByteArray());
TestHttpReply send(const QByteArray &method, const QUrl &url, const QString &token, const QJsonObject &body);

} // namespace TestHttp
