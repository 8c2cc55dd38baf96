#pragma once

#include <QFile>
#include <QList>

#include <algorithm>
#include <limits>

#include <malloc.h>

// What the benchmarks measure with: the process's memory and the spread of timings.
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

// The bytes the allocator has handed out and not had back: what a repeated action keeps,
// without the pages the allocator holds on to.
inline size_t heapInUse()
{
    return mallinfo2().uordblks;
}

struct Figures
{
    double median;
    double p95;
    double worst;
};

// No samples give no figures (NaN), rather than a time that looks measured.
inline Figures figures(QList<double> values)
{
    if (values.isEmpty()) {
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        return {none, none, none};
    }
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[qMin(values.size() - 1, qsizetype(values.size() * 0.95))],
            values.last()};
}

} // namespace BenchMeasure
