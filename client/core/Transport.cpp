/*
 * Carries one HttpRequest over Qt's network classes and reports how it ended as a single
 * HttpAnswer. start() builds the Qt request and wraps the reply in a NetworkCall, which gathers
 * the body in memory or streams a 2xx body to the request's sink. Reading, the size limit, a
 * failed sink, completion and abort() all meet in m_done: whichever ends the call first sets it,
 * and later signals from the reply then return early.
 */
#include "Transport.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr qint64 SinkBufferBytes = 512 * 1024;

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
    NetworkCall(QNetworkReply *reply, const HttpRequest &request, QObject *parent)
        : TransportCall(parent), m_reply(reply), m_maxAnswerBytes(request.maxAnswerBytes), m_sink(request.answerSink)
    {
        // The reply becomes a child of the call, so deleting the call deletes the reply too.
        m_reply->setParent(this);
        connect(m_reply, &QNetworkReply::readyRead, this, &NetworkCall::read);
        connect(m_reply, &QNetworkReply::finished, this, &NetworkCall::complete);
        if (request.bodyDevice) {
            connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 done, qint64 total) {
                // Qt gives -1 for a total it does not know; progress() promises 0 for that.
                Q_EMIT progress(done, qMax<qint64>(0, total));
            });
        }
        if (m_sink) {
            // Holds the network back instead of buffering what the disk has not taken yet. Set
            // once the answer has begun: Qt's network thread may not yet have the exchange that
            // the limit applies to when the request has only just been sent.
            connect(m_reply, &QNetworkReply::metaDataChanged, this,
                    [this] { m_reply->setReadBufferSize(SinkBufferBytes); });
            connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 done, qint64 total) {
                Q_EMIT progress(done, qMax<qint64>(0, total));
            });
        }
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
        // Bytes may still be signalled after the call has ended; they must not reach the sink or
        // the body.
        if (m_done)
            return;
        const QByteArray bytes = m_reply->readAll();
        const int status = statusCode();
        // Only a successful answer goes to the sink; a refusal's body is read for its error.
        const bool toSink = m_sink && status >= 200 && status <= 299;
        // Counts sink bytes and memory bytes alike, so the limit covers both. It is checked after
        // the chunk is stored: with a limit of 100, chunks of 80 and 40 are both taken, and the
        // call then ends as TooLarge at 120. Exactly 100 passes, and a limit of 0 means none.
        m_received += bytes.size();
        // A short write counts as a failure, as does -1, since the rest of the chunk would be
        // lost.
        if (toSink && m_sink->write(bytes) != bytes.size()) {
            fail(HttpAnswer::Outcome::SinkFailed, m_sink->errorString());
            return;
        }
        if (!toSink)
            m_body += bytes;
        if (m_maxAnswerBytes > 0 && m_received > m_maxAnswerBytes)
            fail(HttpAnswer::Outcome::TooLarge, QString());
    }

    void fail(HttpAnswer::Outcome outcome, const QString &error)
    {
        HttpAnswer answer;
        answer.outcome = outcome;
        answer.status = statusCode();
        answer.error = error;
        // The status is read before this. abort() sets m_done, so a finished() the reply emits
        // meanwhile stops in complete(), and the receiver gets this answer only.
        abort();
        Q_EMIT finished(answer);
    }

    int statusCode() const
    {
        return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void complete()
    {
        // Takes the last bytes still waiting in the reply. This read can itself fail the call and
        // emit finished(), hence the check after it.
        read();
        if (m_done)
            return;
        m_done = true;
        HttpAnswer answer;
        answer.status = statusCode();
        // Without an HTTP response the attribute is unset and reads as 0. Any real status, a 404
        // or 500 included, counts as Answered.
        if (answer.status == 0) {
            answer.outcome = HttpAnswer::Outcome::Unreachable;
            answer.error = m_reply->errorString();
        } else {
            answer.body = std::move(m_body);
            answer.contentType = m_reply->rawHeader("Content-Type");
        }
        // The reply is still emitting its signal here, so it cannot be deleted on the spot.
        m_reply->deleteLater();
        Q_EMIT finished(answer);
    }

    QNetworkReply *m_reply;
    qint64 m_maxAnswerBytes;
    QIODevice *m_sink;
    qint64 m_received = 0;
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
    // Qt reads bodyDevice while it sends, so the device must stay open and alive until the call
    // finishes.
    QNetworkReply *reply = request.bodyDevice
        ? m_manager->sendCustomRequest(netRequest, request.method, request.bodyDevice)
        : m_manager->sendCustomRequest(netRequest, request.method, request.body);
    // The call does not delete itself; it lives until its parent or the caller deletes it.
    return new NetworkCall(reply, request, parent);
}
