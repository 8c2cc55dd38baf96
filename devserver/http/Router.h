#pragma once

#include "ApiRequest.h"
#include "ApiResponse.h"
#include "BodySink.h"
#include "auth/Access.h"

#include <functional>
#include <optional>
#include <variant>

namespace devserver {

// Maps (method, path pattern) to handlers, each with the access it needs. A pattern
// segment "<name>" matches any one non-empty segment and is handed to the handler as a
// path parameter.
class Router
{
public:
    using Handler = std::function<ApiResponse(const ApiRequest &)>;
    // Sees the request before its body: a refusal, or where the body is to go.
    using StreamHandler = std::function<std::variant<ApiResponse, BodySink>(const ApiRequest &)>;

    // A body of one other content type that the route takes as a stream, not whole in
    // memory, and up to a limit of its own.
    struct StreamIntake
    {
        QByteArray contentType;
        qint64 maxBytes = 0;
        StreamHandler open;
    };

    struct Route
    {
        Method method = Method::Unknown;
        QString pattern;     // with the base path, e.g. "/api/v1/staff/game/servers/<id>"
        Access access;
        Handler handler;
        std::optional<StreamIntake> stream;
    };

    struct Match
    {
        const Route *route = nullptr;        // null when no route fits the method
        QHash<QString, QString> params;
        QList<Method> allowedMethods;        // of all routes fitting the path

        bool pathKnown() const { return !allowedMethods.isEmpty(); }
    };

    // Every pattern added is relative to basePath, e.g. "/api/v1".
    explicit Router(const QString &basePath = QString());

    void add(Method method, const QString &pattern, const Access &access, Handler handler,
             std::optional<StreamIntake> stream = std::nullopt);

    // encodedPath is percent-encoded as on the request line. When several routes fit,
    // the one with a literal segment where the others have a parameter wins.
    Match match(Method method, const QString &encodedPath) const;

    // Every route added, in the order it was added.
    QList<Route> routes() const;

private:
    struct Segment
    {
        QString text;         // literal text, or the parameter's name
        bool parameter = false;
    };
    struct Entry
    {
        Route route;
        QList<Segment> segments;
    };

    static bool fits(const Entry &entry, const QStringList &segments, QHash<QString, QString> *params);
    static bool moreSpecific(const Entry &candidate, const Entry &current);

    QString m_basePath;
    QList<Entry> m_entries;
};

} // namespace devserver
