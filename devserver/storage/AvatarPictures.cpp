#include "AvatarPictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

namespace devserver::AvatarPictures {

QByteArray make(const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    const auto byte = [&hash](int i) { return int(quint8(hash.at(i))); };
    constexpr int Size = 96;
    QImage image(Size, Size, QImage::Format_RGB32);
    const QColor background = QColor::fromHsv(byte(0) * 360 / 256, 120, 150);
    const QColor figure = QColor::fromHsv((byte(0) * 360 / 256 + 180) % 360, 60, 235);
    image.fill(background);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background.darker(130));
        painter.drawRect(0, Size * (40 + byte(1) % 30) / 100, Size, Size);
        painter.setBrush(figure);
        painter.drawEllipse(QPointF(Size / 2.0, Size * 0.40), Size * 0.19, Size * 0.19);
        painter.drawEllipse(QPointF(Size / 2.0, Size * 1.02), Size * 0.36, Size * 0.38);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 85))
        return QByteArray();
    return jpeg;
}

} // namespace devserver::AvatarPictures
