/*
 * Stacks a muted title row, a value row and a note line in the layout that body() gives.
 * setValue() writes the texts; setFigure() goes through it with an empty note and then feeds the
 * Sparkline. That widget is made on the first non-empty list of points, so a tile without a
 * history holds none and trend() returns an empty list.
 */
#include "MetricTile.h"

#include "Icons.h"
#include "Sparkline.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MetricTile::MetricTile(const QString &label, const QString &iconName, QWidget *parent)
    : Card(QString(), parent), m_label(label), m_value(new QLabel), m_note(new QLabel)
{
    setObjectName(QStringLiteral("MetricTile"));
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(label);
    title->setObjectName(QStringLiteral("MutedText"));
    top->addWidget(title);
    top->addStretch();
    if (!iconName.isEmpty()) {
        auto *icon = new QLabel;
        icon->setPixmap(Icons::pixmap(iconName, 18, Theme::Muted, devicePixelRatioF()));
        top->addWidget(icon);
    }
    body()->addLayout(top);
    m_value->setObjectName(QStringLiteral("MetricValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_note->setObjectName(QStringLiteral("SmallMuted"));
    // The trend line sits beside the value, so a tile with one is no taller.
    m_valueRow = new QHBoxLayout;
    m_valueRow->setSpacing(10);
    m_valueRow->addWidget(m_value);
    body()->addLayout(m_valueRow);
    body()->addWidget(m_note);
    // Figures are never squeezed: the page scrolls instead.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MetricTile::setValue(const QString &value, const QString &note)
{
    m_value->setText(value);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // Joined on each call so the name follows the value: label "CPU" and value "12%" give "CPU:
    // 12%".
    setAccessibleName(m_label + QLatin1String(": ") + value);
}

QString MetricTile::value() const
{
    return m_value->text();
}

QString MetricTile::note() const
{
    return m_note->text();
}

void MetricTile::setFigure(const QString &value, const QList<FigureTrends::Point> &points)
{
    setValue(value, QString());
    // Without points an existing line keeps its last ones; it is neither cleared nor hidden.
    if (points.isEmpty())
        return;
    if (!m_trend) {
        m_trend = new Sparkline;
        m_valueRow->addWidget(m_trend, 1, Qt::AlignVCenter);
    }
    m_trend->setPoints(points);
}

QList<FigureTrends::Point> MetricTile::trend() const
{
    return m_trend ? m_trend->points() : QList<FigureTrends::Point>();
}
