#pragma once

#include "Card.h"
#include "FigureTrends.h"

class QHBoxLayout;
class QLabel;
class Sparkline;

// A card with a label and icon, a value in large figures, a note line and, for a figure
// with a history, the line of its recent values.
class MetricTile : public Card
{
    Q_OBJECT
public:
    MetricTile(const QString &label, const QString &iconName, QWidget *parent = nullptr);
    void setValue(const QString &value, const QString &note);
    QString value() const;
    QString note() const;
    // A value without a note, and its trend line once it has points.
    void setFigure(const QString &value, const QList<FigureTrends::Point> &trend);
    QList<FigureTrends::Point> trend() const;

private:
    QString m_label;
    QLabel *m_value;
    QLabel *m_note;
    QHBoxLayout *m_valueRow;
    Sparkline *m_trend = nullptr;
};
