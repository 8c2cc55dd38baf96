#include "MetricTile.h"

#include "Icons.h"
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
    body()->addWidget(m_value);
    body()->addWidget(m_note);
    // Figures are never squeezed: the page scrolls instead.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MetricTile::setValue(const QString &value, const QString &note)
{
    m_value->setText(value);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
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
