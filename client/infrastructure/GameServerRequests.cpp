/*
 * Holds the shared pieces of the server calls: the path with its encoded id, the request with its
 * failure rule, and the query and failure text helpers that file and host calls use too.
 */
#include "GameServerRequests.h"

#include <QUrl>

QString GameServerRequests::serverPath(const QString &id, const QString &subPath)
{
    // A slash in the id becomes %2F, so the id stays one path segment; subPath is appended as it
    // stands.
    return QStringLiteral("/staff/game/servers/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) + subPath;
}

ApiRequest GameServerRequests::request(const QString &path, const QString &token, int timeoutMs, std::optional<QJsonValue> body)
{
    ApiRequest result;
    result.path = path;
    result.token = token;
    result.timeoutMs = timeoutMs;
    result.body = std::move(body);
    result.rule = FailureRule::fixed(tr("Server request failed"), FailureRule::Body::ErrorParsedFirst);
    return result;
}

QString GameServerRequests::formQuery(const QList<QPair<QString, QString>> &pairs)
{
    QStringList parts;
    for (const auto &[name, value] : pairs) {
        const auto encode = [](const QString &text) {
            // Spaces are spared by the encoding and then turned into "+". A literal "+" is already
            // %2B by then, so "a +b" gives "a+%2Bb".
            return QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(QLatin1Char(' '), QLatin1Char('+'));
        };
        parts.append(encode(name) + QLatin1Char('=') + encode(value));
    }
    return parts.join(QLatin1Char('&'));
}

QString GameServerRequests::failureText(const Failure &failure, const QString &fallback)
{
    return failure.message.isEmpty() ? fallback : failure.message;
}

