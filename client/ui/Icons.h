#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's line icons, drawn from SVG in the colour asked for.
namespace Icons {

QIcon icon(const QString &name, const QColor &colour);
QPixmap pixmap(const QString &name, int sizePx, const QColor &colour, qreal devicePixelRatio = 1.0);
// The 128-pixel brand image.
QPixmap brand();

} // namespace Icons
