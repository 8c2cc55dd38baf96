#pragma once

#include <QString>

#include <variant>

namespace devserver {

// A path from a client, relative to a root folder, resolved so that it cannot leave the
// root: by its text (absolute, "..", ".", empty segments, NUL, backslashes), through a
// symbolic link, or past the root's name (a sibling "/data2" for the root "/data").
class ConfinedPath
{
public:
    struct Resolved
    {
        QString absolute;   // the path on disk; the root itself for an empty relative path
        QString relative;   // names joined by "/"; empty for the root
        QString name() const { return relative.section(QLatin1Char('/'), -1); }
        QString parent() const { return absolute.section(QLatin1Char('/'), 0, -2); }
        bool isRoot() const { return relative.isEmpty(); }
    };

    // root must exist.
    explicit ConfinedPath(const QString &root);

    // The resolved path, or why it is refused, in words for the user.
    std::variant<Resolved, QString> resolve(const QString &relative) const;
    QString root() const { return m_root; }

private:
    bool inside(const QString &canonical) const;

    QString m_root;     // canonical, without a trailing "/"
};

} // namespace devserver
