#pragma once

#include <QStringList>

// Player names as the lines of a bulleted list.
inline QString bulletedNames(const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names)
        lines.append(QStringLiteral("•  ") + name);
    return lines.join(QLatin1Char('\n'));
}
