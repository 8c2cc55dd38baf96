#pragma once

#include <QByteArray>
#include <QString>

namespace devserver::AvatarPictures {

// A small JPEG portrait for the name, from the server's own set: the same name, the
// same picture. Stored bytes, so the server needs no image codec.
QByteArray make(const QString &name);

} // namespace devserver::AvatarPictures
