/*
 * Sends one HTTP request and blocks until it is over, then returns status, headers and body as
 * plain values. Each call has its own network manager, so no connection or cookie carries over to
 * the next. The JSON overload only serialises its object and passes it on.
 */
#include "TestHttp.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

QByteArray TestHttpReply::header(const QByteArray &name) const
{
    for (const QNetworkReply::RawHeaderPair &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

QJsonObject TestHttpReply::json() const
{
    // A body that does not parse gives a null document, whose object() is empty.
    return QJsonDocument::fromJson(body).object();
}

namespace TestHttp {

TestHttpReply send(const QByteArray &method, const QUrl &url, const QString &token, const QByteArray &body)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    // Running into this limit aborts the request, which also emits finished, so the loop below
    // ends.
    request.setTransferTimeout(TimeoutMs);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply were already finished, its signal would have passed and the loop would wait
    // forever.
    if (!reply->isFinished())
        loop.exec();

    TestHttpReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply->rawHeaderPairs();
    result.body = reply->readAll();
    // An answer such as 404 is a network error for Qt, but it has a status, so error stays empty
    // for it.
    if (result.status == 0)
        result.error = reply->errorString();
    // Everything needed has been copied into result by now, and the reply goes before the manager
    // that made it.
    delete reply;
    return result;
}

TestHttpReply send(const QByteArray &method, const QUrl &url, const QString &token, const QJsonObject &body)
{
    return send(method, url, token, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace TestHttp
