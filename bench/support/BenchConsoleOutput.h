#pragma once

#include <QString>

// Console output the benchmarks feed in: 100-character Minecraft log lines, numbered so that
// no two are alike; with warnEvery, every such line is tagged WARN.
namespace BenchConsoleOutput {

inline QString lines(qint64 first, int count, qint64 warnEvery = 0)
{
    QString text;
    text.reserve(count * 101);
    for (int i = 0; i < count; ++i) {
        const qint64 n = first + i;
        const QString time = QStringLiteral("[%1:%2:%3]")
                                 .arg((n / 3600) % 24, 2, 10, QLatin1Char('0'))
                                 .arg((n / 60) % 60, 2, 10, QLatin1Char('0'))
                                 .arg(n % 60, 2, 10, QLatin1Char('0'));
        const QLatin1String level(warnEvery > 0 && n % warnEvery == 0 ? "WARN" : "INFO");
        QString line = time + QStringLiteral(" [Server thread/%1]: Player event number %2 ").arg(level).arg(n);
        line += QString(100 - line.size(), QLatin1Char('.'));
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace BenchConsoleOutput
