#pragma once

#include "FigureTrends.h"

#include <QWidget>

// A small line of a figure's recent values: time runs left to right over the points held,
// the values fill the height between their lowest and highest. Decoration beside a figure
// whose value is also written out, so it takes no focus and says nothing of its own.
class Sparkline : public QWidget
{
    Q_OBJECT
public:
    explicit Sparkline(QWidget *parent = nullptr);

    void setPoints(const QList<FigureTrends::Point> &points);
    const QList<FigureTrends::Point> &points() const { return m_points; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<FigureTrends::Point> m_points;
};
