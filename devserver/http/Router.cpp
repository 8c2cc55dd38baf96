#include "Router.h"

#include <QUrl>

namespace devserver {

Router::Router(const QString &basePath)
    : m_basePath(basePath)
{
}

void Router::add(Method method, const QString &pattern, Handler handler)
{
    Route route{method, {}, std::move(handler)};
    for (const QString &part : (m_basePath + pattern).split(QLatin1Char('/'))) {
        const bool parameter = part.size() > 2 && part.startsWith(QLatin1Char('<')) && part.endsWith(QLatin1Char('>'));
        route.segments.append(parameter ? Segment{part.mid(1, part.size() - 2), true} : Segment{part, false});
    }
    m_routes.append(std::move(route));
}

Router::Match Router::match(Method method, const QString &encodedPath) const
{
    QStringList segments;
    // Split before decoding so that an encoded "/" stays inside its segment.
    for (const QString &part : encodedPath.split(QLatin1Char('/')))
        segments.append(QUrl::fromPercentEncoding(part.toUtf8()));

    Match result;
    const Route *best = nullptr;
    for (const Route &route : m_routes) {
        QHash<QString, QString> params;
        if (!fits(route, segments, &params))
            continue;
        if (!result.allowedMethods.contains(route.method))
            result.allowedMethods.append(route.method);
        if (route.method == method && (!best || moreSpecific(route, *best))) {
            best = &route;
            result.params = std::move(params);
        }
    }
    if (best)
        result.handler = &best->handler;
    return result;
}

bool Router::fits(const Route &route, const QStringList &segments, QHash<QString, QString> *params)
{
    if (route.segments.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const Segment &segment = route.segments.at(i);
        if (segment.parameter) {
            if (segments.at(i).isEmpty())
                return false;
            params->insert(segment.text, segments.at(i));
        } else if (segment.text != segments.at(i)) {
            return false;
        }
    }
    return true;
}

bool Router::moreSpecific(const Route &candidate, const Route &current)
{
    for (qsizetype i = 0; i < candidate.segments.size(); ++i) {
        if (candidate.segments.at(i).parameter != current.segments.at(i).parameter)
            return !candidate.segments.at(i).parameter;
    }
    return false;
}

} // namespace devserver
