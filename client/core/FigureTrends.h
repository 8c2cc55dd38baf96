#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The values each figure of a screen took since the screen opened, within a recent span of
// time. Kept in memory by the screen's logic, so they go when the screen goes.
class FigureTrends
{
public:
    static constexpr qint64 DefaultSpanMs = 10 * 60 * 1000;

    struct Point
    {
        qint64 atMs = 0;
        // Absent while the figure was not reported: the line breaks there.
        std::optional<double> value;
        bool operator==(const Point &) const = default;
    };

    explicit FigureTrends(qint64 spanMs = DefaultSpanMs) : m_spanMs(spanMs) {}

    // Also forgets the figure's points older than the span before atMs.
    void add(const QString &figure, qint64 atMs, std::optional<double> value);
    // Oldest first.
    QList<Point> points(const QString &figure) const { return m_points.value(figure); }

private:
    qint64 m_spanMs;
    QHash<QString, QList<Point>> m_points;
};
