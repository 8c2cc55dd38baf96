#pragma once

#include "ApiRequest.h"
#include "ApiResponse.h"

#include <functional>

namespace devserver {

// Maps (method, path pattern) to handlers. A pattern segment "<name>" matches any one
// non-empty segment and is handed to the handler as a path parameter.
class Router
{
public:
    using Handler = std::function<ApiResponse(const ApiRequest &)>;

    struct Match
    {
        const Handler *handler = nullptr;    // null when no route fits the method
        QHash<QString, QString> params;
        QList<Method> allowedMethods;        // of all routes fitting the path

        bool pathKnown() const { return !allowedMethods.isEmpty(); }
    };

    // Every pattern added is relative to basePath, e.g. "/api/v1".
    explicit Router(const QString &basePath = QString());

    void add(Method method, const QString &pattern, Handler handler);

    // encodedPath is percent-encoded as on the request line. When several routes fit,
    // the one with a literal segment where the others have a parameter wins.
    Match match(Method method, const QString &encodedPath) const;

private:
    struct Segment
    {
        QString text;         // literal text, or the parameter's name
        bool parameter = false;
    };
    struct Route
    {
        Method method;
        QList<Segment> segments;
        Handler handler;
    };

    static bool fits(const Route &route, const QStringList &segments, QHash<QString, QString> *params);
    static bool moreSpecific(const Route &candidate, const Route &current);

    QString m_basePath;
    QList<Route> m_routes;
};

} // namespace devserver
