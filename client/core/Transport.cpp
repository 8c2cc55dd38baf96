#include "Transport.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Keeps no cookie: the bearer token is the only credential.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

class NetworkCall final : public TransportCall
{
public:
    NetworkCall(QNetworkReply *reply, qint64 maxAnswerBytes, QObject *parent)
        : TransportCall(parent), m_reply(reply), m_maxAnswerBytes(maxAnswerBytes)
    {
        m_reply->setParent(this);
        connect(m_reply, &QNetworkReply::readyRead, this, &NetworkCall::read);
        connect(m_reply, &QNetworkReply::finished, this, &NetworkCall::complete);
    }

    void abort() override
    {
        if (m_done)
            return;
        m_done = true; // abort() may emit finished() synchronously
        m_reply->abort();
        m_reply->deleteLater();
    }

private:
    void read()
    {
        if (m_done)
            return;
        m_body += m_reply->readAll();
        if (m_maxAnswerBytes > 0 && m_body.size() > m_maxAnswerBytes) {
            HttpAnswer answer;
            answer.outcome = HttpAnswer::Outcome::TooLarge;
            answer.status = statusCode();
            abort();
            Q_EMIT finished(answer);
        }
    }

    int statusCode() const
    {
        return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void complete()
    {
        read();
        if (m_done)
            return;
        m_done = true;
        HttpAnswer answer;
        answer.status = statusCode();
        if (answer.status == 0) {
            answer.outcome = HttpAnswer::Outcome::Unreachable;
            answer.error = m_reply->errorString();
        } else {
            answer.body = std::move(m_body);
        }
        m_reply->deleteLater();
        Q_EMIT finished(answer);
    }

    QNetworkReply *m_reply;
    qint64 m_maxAnswerBytes;
    QByteArray m_body;
    bool m_done = false;
};

} // namespace

NetworkTransport::NetworkTransport() : m_manager(new QNetworkAccessManager)
{
    m_manager->setCookieJar(new NoCookieJar(m_manager));
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

NetworkTransport::~NetworkTransport()
{
    delete m_manager;
}

TransportCall *NetworkTransport::start(const HttpRequest &request, QObject *parent)
{
    QNetworkRequest netRequest(request.url);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    netRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    netRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto &header : request.headers)
        netRequest.setRawHeader(header.first, header.second);
    QNetworkReply *reply = m_manager->sendCustomRequest(netRequest, request.method, request.body);
    return new NetworkCall(reply, request.maxAnswerBytes, parent);
}
