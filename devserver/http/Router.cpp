/*
 * Keeps the routes as lists of path segments and finds the one that fits a request. A lookup walks
 * all entries, because it gathers the methods the path allows as well as the best route for the
 * method asked. A match points into the router's own list, so routes should all be added before
 * matches are held: a later add may move the entries.
 */
#include "Router.h"

#include <QUrl>

namespace devserver {

Router::Router(const QString &basePath)
    : m_basePath(basePath)
{
}

void Router::add(Method method, const QString &pattern, const Access &access, Handler handler,
                 std::optional<StreamIntake> stream)
{
    Entry entry{{method, m_basePath + pattern, access, std::move(handler), std::move(stream)}, {}};
    for (const QString &part : entry.route.pattern.split(QLatin1Char('/'))) {
        // "<id>" becomes a parameter named "id". "<>" is too short to hold a name and stays
        // literal text.
        const bool parameter = part.size() > 2 && part.startsWith(QLatin1Char('<')) && part.endsWith(QLatin1Char('>'));
        entry.segments.append(parameter ? Segment{part.mid(1, part.size() - 2), true} : Segment{part, false});
    }
    m_entries.append(std::move(entry));
}

Router::Match Router::match(Method method, const QString &encodedPath) const
{
    QStringList segments;
    // Split before decoding so that an encoded "/" stays inside its segment.
    for (const QString &part : encodedPath.split(QLatin1Char('/')))
        segments.append(QUrl::fromPercentEncoding(part.toUtf8()));

    Match result;
    const Entry *best = nullptr;
    for (const Entry &entry : m_entries) {
        QHash<QString, QString> params;
        if (!fits(entry, segments, &params))
            continue;
        // Collected before the method is compared, so a path that fits only under other methods
        // still counts as known.
        if (!result.allowedMethods.contains(entry.route.method))
            result.allowedMethods.append(entry.route.method);
        // The parameters are replaced only together with best, so they belong to the route that is
        // returned.
        if (entry.route.method == method && (!best || moreSpecific(entry, *best))) {
            best = &entry;
            result.params = std::move(params);
        }
    }
    if (best)
        result.route = &best->route;
    return result;
}

QList<Router::Route> Router::routes() const
{
    QList<Route> routes;
    for (const Entry &entry : m_entries)
        routes.append(entry.route);
    return routes;
}

bool Router::fits(const Entry &entry, const QStringList &segments, QHash<QString, QString> *params)
{
    // A trailing slash adds an empty segment, so "/a/" has three segments and does not fit the
    // pattern "/a".
    if (entry.segments.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const Segment &segment = entry.segments.at(i);
        if (segment.parameter) {
            if (segments.at(i).isEmpty())
                return false;
            // A later segment may still fail and leave params half filled, so the caller passes a
            // fresh hash for each entry.
            params->insert(segment.text, segments.at(i));
        } else if (segment.text != segments.at(i)) {
            return false;
        }
    }
    return true;
}

// The leftmost segment where the two differ in kind decides: "/a/<x>" beats "/<y>/b" for the path
// "/a/b". Both must have the same number of segments, which holds because both fit the same path.
// With no difference the answer is false, so the route added first stays.
bool Router::moreSpecific(const Entry &candidate, const Entry &current)
{
    for (qsizetype i = 0; i < candidate.segments.size(); ++i) {
        if (candidate.segments.at(i).parameter != current.segments.at(i).parameter)
            return !candidate.segments.at(i).parameter;
    }
    return false;
}

} // namespace devserver
