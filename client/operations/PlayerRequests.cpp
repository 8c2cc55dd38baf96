/*
 * Builds the paths and requests for the players address. page() fills in the common parts of a
 * request, and career() starts from it and replaces the failure rule. The two account paths differ
 * in how much of the id they encode: careerPath() goes through uriComponent(), accountPath()
 * encodes four characters.
 */
#include "PlayerRequests.h"

#include <QUrl>

namespace {

const QString Base = QStringLiteral("/staff/players");

} // namespace

QString PlayerRequests::uriComponent(const QString &text)
{
    // The second argument lists characters to leave alone on top of those Qt already keeps. A
    // space becomes "%20" and "é" becomes "%C3%A9".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QString PlayerRequests::searchPath(const QString &term)
{
    return Base + QStringLiteral("?search=") + uriComponent(term);
}

QString PlayerRequests::accountPath(const QString &id)
{
    // An id is sent as it is, but "/", "?", "#" or "%" in it would move the request to
    // another path or account, so those four are encoded.
    QString segment;
    // "a/b" becomes "a%2Fb" and stays one segment, while a space passes through unchanged.
    for (const QChar c : id) {
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('%'))
            segment += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
        else
            segment += c;
    }
    return Base + QLatin1Char('/') + segment;
}

QString PlayerRequests::careerPath(const QString &id)
{
    return Base + QLatin1Char('/') + uriComponent(id);
}

ApiRequest PlayerRequests::page(const QString &path, const QString &token, std::optional<QJsonValue> body)
{
    ApiRequest request;
    request.path = path;
    request.token = token;
    request.timeoutMs = TimeoutMs;
    request.body = std::move(body);
    request.rule = FailureRule::prefixed(tr("HTTP "), FailureRule::Body::ErrorParsedFirst);
    return request;
}

ApiRequest PlayerRequests::career(const QString &id, const QString &token)
{
    ApiRequest request = page(careerPath(id), token);
    // Set after page(), whose own rule it overrides.
    request.rule = FailureRule::prefixed(tr("HTTP "));
    return request;
}
