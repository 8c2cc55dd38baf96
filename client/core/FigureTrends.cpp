/*
 * Appends a point to its figure and drops outdated ones from the front, which relies on points
 * being added in time order.
 */
#include "FigureTrends.h"

#include <algorithm>

void FigureTrends::add(const QString &figure, qint64 atMs, std::optional<double> value)
{
    QList<Point> &points = m_points[figure];
    points.append({atMs, value});
    const auto kept = std::find_if(points.begin(), points.end(),
                                   [from = atMs - m_spanMs](const Point &point) { return point.atMs >= from; });
    points.erase(points.begin(), kept);
}
