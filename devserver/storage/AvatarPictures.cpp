/*
 * Picks one of the built-in portraits by hashing the name, so no choice has to be stored.
 */
#include "AvatarPictures.h"

#include <QCryptographicHash>
#include <QFile>

namespace devserver::AvatarPictures {

namespace {

constexpr int Portraits = 6;

} // namespace

QByteArray make(const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    // The cast keeps the byte within 0 to 255: 200 gives 200 % 6 + 1 = 3, while a signed byte
    // could give a number below 1.
    QFile portrait(QStringLiteral(":/avatars/portrait-%1.jpg").arg(quint8(hash.at(0)) % Portraits + 1));
    portrait.open(QIODevice::ReadOnly);
    return portrait.readAll();
}

} // namespace devserver::AvatarPictures
