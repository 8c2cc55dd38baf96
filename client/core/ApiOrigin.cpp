/*
 * Checks the configured origin and derives the API and WebSocket addresses from it. parse()
 * returns at the first failed check with m_error set and both addresses empty, so callers must
 * test isValid() before using them. Plain HTTP is accepted for loopback hosts alone.
 */
#include "ApiOrigin.h"

namespace {

bool isLoopbackHost(const QString &host)
{
    // QUrl::host() gives IPv6 literals without brackets.
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")
        || host == QLatin1String("::1");
}

} // namespace

QString ApiOrigin::refusalMessage()
{
    return QStringLiteral("VELMORA_API_URL must be an HTTPS origin or a loopback HTTP origin");
}

ApiOrigin ApiOrigin::parse(const QString &setting)
{
    ApiOrigin origin;
    const QUrl url(setting, QUrl::StrictMode);
    if (!url.isValid()) {
        origin.m_error = url.errorString().isEmpty() ? refusalMessage() : url.errorString();
        return origin;
    }
    if (url.isRelative() || url.host().isEmpty()) {
        origin.m_error = refusalMessage();
        return origin;
    }
    const QString scheme = url.scheme();
    const QString host = url.host(); // normalised lower case
    const bool schemeOk = scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && isLoopbackHost(host));
    const QString path = url.path(QUrl::FullyEncoded);
    // Only a bare origin passes, with at most a trailing slash; credentials, a query or a fragment
    // are refused, because the fixed paths are appended directly to the authority.
    const bool shapeOk = url.userName().isEmpty() && url.password().isEmpty()
        && (path.isEmpty() || path == QLatin1String("/")) && !url.hasQuery() && !url.hasFragment();
    if (!schemeOk || !shapeOk) {
        origin.m_error = refusalMessage();
        return origin;
    }

    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    const int port = url.port(defaultPort);
    QString authority = url.host(QUrl::FullyEncoded);
    // A colon in the host means an IPv6 literal, which needs its brackets back before a port can
    // follow: ::1 with port 8080 becomes [::1]:8080.
    if (authority.contains(QLatin1Char(':')))
        authority = QLatin1Char('[') + authority + QLatin1Char(']');
    // A default port is dropped, so an https origin gives the same addresses with or without :443.
    if (port != defaultPort)
        authority += QLatin1Char(':') + QString::number(port);

    origin.m_apiBase = scheme + QLatin1String("://") + authority + QLatin1String("/api/v1");
    origin.m_socketUrl = (scheme == QLatin1String("https") ? QLatin1String("wss:") : QLatin1String("ws:"))
        + QLatin1String("//") + authority + QLatin1String("/ws");
    return origin;
}
