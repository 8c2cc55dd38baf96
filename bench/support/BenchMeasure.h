#pragma once

#include <QFile>
#include <QList>

#include <algorithm>

// What the benchmarks measure with: the process's resident memory and the spread of timings.
namespace BenchMeasure {

inline long residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() * 1024;
    }
    return 0;
}

struct Figures
{
    double median;
    double p95;
};

inline Figures figures(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[qMin(values.size() - 1, qsizetype(values.size() * 0.95))]};
}

} // namespace BenchMeasure
