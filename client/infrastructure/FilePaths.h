#pragma once

#include <QList>
#include <QString>

#include <optional>

// Paths of a server's files: names joined by "/", relative to the root, which is the
// empty path.
namespace FilePaths {

QString join(const QString &folder, const QString &name);

// The input as one file or folder name: trimmed, not empty, without "/".
std::optional<QString> singleName(const QString &input);

struct Crumb
{
    QString name;
    QString path;   // up to and including name
    bool operator==(const Crumb &) const = default;
};
// One crumb per name of the folder path, in order.
QList<Crumb> crumbs(const QString &folder);

} // namespace FilePaths
