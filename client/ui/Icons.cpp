#include "Icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace Icons {

namespace {

QByteArray source(const QString &name)
{
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        QFile file(QStringLiteral(":/ui/%1.svg").arg(name));
        file.open(QIODevice::ReadOnly);
        it = cache.insert(name, file.readAll());
    }
    return it.value();
}

} // namespace

QPixmap pixmap(const QString &name, int sizePx, const QColor &colour, qreal devicePixelRatio)
{
    QByteArray svg = source(name);
    svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    QPixmap result(QSize(sizePx, sizePx) * devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon icon(const QString &name, const QColor &colour)
{
    // One icon per name and colour for the whole run: the icon engine and the styles cache
    // what they draw under the pixmaps' keys, so fresh pixmaps for every new page would
    // leave a trail of cache entries behind each visit.
    static QHash<QString, QIcon> made;
    const QString key = name + QLatin1Char('|') + colour.name(QColor::HexArgb);
    auto it = made.find(key);
    if (it == made.end()) {
        QIcon result;
        for (int size : {14, 16, 18, 20, 24, 32, 48})
            result.addPixmap(pixmap(name, size, colour));
        it = made.insert(key, result);
    }
    return it.value();
}

QPixmap brand()
{
    return QPixmap(QStringLiteral(":/ui/brand-128.png"));
}

} // namespace Icons
