/*
 * Draws a line through m_points, which setPoints() replaces and which must run from oldest to
 * newest, since the time span is read from the first and last. paintEvent() finds the lowest and
 * highest value in one pass, then maps the points into the widget's rectangle in a second. A point
 * without a value breaks the line but still counts for the span.
 */
#include "Sparkline.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int HeightPx = 26;
constexpr int MinimumWidthPx = 36;
constexpr qreal PenPx = 1.5;
constexpr qreal DotPx = 2;

} // namespace

Sparkline::Sparkline(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Sparkline"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(HeightPx);
    setMinimumWidth(MinimumWidthPx);
}

QSize Sparkline::sizeHint() const
{
    return {120, HeightPx};
}

void Sparkline::setPoints(const QList<FigureTrends::Point> &points)
{
    if (points == m_points)
        return;
    m_points = points;
    update();
}

void Sparkline::paintEvent(QPaintEvent *)
{
    double low = 0;
    double high = 0;
    bool any = false;
    for (const FigureTrends::Point &point : std::as_const(m_points)) {
        if (!point.value)
            continue;
        low = any ? std::min(low, *point.value) : *point.value;
        high = any ? std::max(high, *point.value) : *point.value;
        any = true;
    }
    if (!any)
        return;
    // Inset by the dot's radius, so a dot at the edge is not cut off; of the 26 px height, 22 px
    // are left for the values.
    const QRectF area = QRectF(rect()).adjusted(DotPx, DotPx, -DotPx, -DotPx);
    const qint64 first = m_points.front().atMs;
    const qint64 span = m_points.back().atMs - first;
    const auto at = [&](const FigureTrends::Point &point) {
        // A single moment sits at the right edge; a flat line runs through the middle.
        const qreal x = span > 0 ? area.left() + area.width() * qreal(point.atMs - first) / qreal(span) : area.right();
        // y grows downwards, hence the subtraction from the bottom: with values from 10 to 30, a
        // 15 sits a quarter of the way up.
        const qreal y = high > low ? area.bottom() - area.height() * (*point.value - low) / (high - low)
                                   : area.center().y();
        return QPointF(x, y);
    };

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    bool open = false;
    for (const FigureTrends::Point &point : std::as_const(m_points)) {
        if (!point.value) {
            open = false;
            continue;
        }
        // After a gap a point only moves the pen, so a lone value between two gaps adds no stroke.
        if (open)
            path.lineTo(at(point));
        else
            path.moveTo(at(point));
        open = true;
    }
    painter.setPen(QPen(Theme::Trend, PenPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // The newest value, which the figure above reads out, gets a dot.
    if (m_points.back().value) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::Trend);
        painter.drawEllipse(at(m_points.back()), DotPx, DotPx);
    }
}
