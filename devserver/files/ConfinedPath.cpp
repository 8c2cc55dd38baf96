#include "ConfinedPath.h"

#include <QDir>
#include <QFileInfo>

namespace devserver {

ConfinedPath::ConfinedPath(const QString &root)
    : m_root(QFileInfo(root).canonicalFilePath())
{
}

bool ConfinedPath::inside(const QString &canonical) const
{
    return !m_root.isEmpty() && (canonical == m_root || canonical.startsWith(m_root + QLatin1Char('/')));
}

std::variant<ConfinedPath::Resolved, QString> ConfinedPath::resolve(const QString &relative) const
{
    if (relative.contains(QChar(0)) || relative.contains(QLatin1Char('\\')))
        return QStringLiteral("Path must not contain NUL characters or backslashes");
    if (relative.startsWith(QLatin1Char('/')))
        return QStringLiteral("Path must be relative to the server root");
    if (relative.isEmpty())
        return Resolved{m_root, QString()};

    QString absolute = m_root;
    for (const QString &name : relative.split(QLatin1Char('/'))) {
        if (name.isEmpty())
            return QStringLiteral("Path must not have empty segments");
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return QStringLiteral("Path must not contain . or .. segments");
        absolute += QLatin1Char('/') + name;
        // Checked on every step, not only the last: a linked folder on the way leads out too.
        if (QFileInfo(absolute).isSymLink())
            return QStringLiteral("Path must not pass through a symbolic link");
    }
    // The parent exists for every change; its real place must lie under the root.
    const QString parent = QFileInfo(absolute).absolutePath();
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (QFileInfo::exists(parent) && !inside(canonicalParent))
        return QStringLiteral("Path leaves the server root");
    return Resolved{absolute, relative};
}

} // namespace devserver
