/*
 * Joins names into paths and splits a path back into crumbs, with the empty path as the root.
 */
#include "FilePaths.h"

namespace FilePaths {

QString join(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

std::optional<QString> singleName(const QString &input)
{
    const QString name = input.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    return name;
}

QList<Crumb> crumbs(const QString &folder)
{
    QList<Crumb> result;
    // Splitting an empty string gives one empty name, which would add a crumb for the root.
    if (folder.isEmpty())
        return result;
    QString path;
    // For "a/b" the crumbs are {a, a} and {b, a/b}; join leaves out the slash while path is still
    // empty.
    for (const QString &name : folder.split(QLatin1Char('/'))) {
        path = join(path, name);
        result.append({name, path});
    }
    return result;
}

} // namespace FilePaths
