#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

class QNetworkAccessManager;

struct HttpRequest
{
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 maxAnswerBytes = 0;
};

struct HttpAnswer
{
    enum class Outcome { Answered, Unreachable, TooLarge };
    Outcome outcome = Outcome::Answered;
    int status = 0;
    QByteArray body;
    QString error; // why the server could not be reached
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
