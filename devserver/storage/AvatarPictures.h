#pragma once

#include <QByteArray>
#include <QString>

namespace devserver::AvatarPictures {

// A small JPEG portrait drawn from the name: the same name, the same picture.
// Empty when no JPEG writer is available.
QByteArray make(const QString &name);

} // namespace devserver::AvatarPictures
