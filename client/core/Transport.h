#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;

struct HttpRequest
{
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QIODevice *bodyDevice = nullptr;   // set: the body is read from it as it is sent, not from body
    QIODevice *answerSink = nullptr;   // set: a 2xx answer's body is written to it as it arrives
    qint64 maxAnswerBytes = 0;
};

struct HttpAnswer
{
    enum class Outcome { Answered, Unreachable, TooLarge, SinkFailed };
    Outcome outcome = Outcome::Answered;
    int status = 0;
    QByteArray body;
    QString error; // why the server could not be reached
    QByteArray contentType = {};
};

// One exchange in flight. Emits finished() once.
class TransportCall : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // May emit finished() before it returns, as Qt's replies do; the caller ignores that answer.
    virtual void abort() = 0;

Q_SIGNALS:
    void finished(const HttpAnswer &answer);
    // Bytes of the request body sent, or of the answer body received; total 0 when unknown.
    void progress(qint64 done, qint64 total);
};

// Carries formed requests; the API client owns the rules around them.
class Transport
{
public:
    virtual ~Transport() = default;
    virtual TransportCall *start(const HttpRequest &request, QObject *parent) = 0;
};

// Real HTTP: no redirects followed, no cookies, TLS checks as Qt does them by default.
class NetworkTransport final : public Transport
{
public:
    NetworkTransport();
    ~NetworkTransport() override;
    TransportCall *start(const HttpRequest &request, QObject *parent) override;

private:
    QNetworkAccessManager *m_manager;
};
