#pragma once

#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace devserver {

// The figures of the machine the server runs on, read from the system each time. Processor
// use and network rates are differences between two reads, so the first read has none.
class MachineFigures
{
public:
    struct Sample
    {
        QString hostname;
        std::optional<double> cpuPercent;
        qint64 ramBytes = 0;
        qint64 ramLimitBytes = 0;
        qint64 diskBytes = 0;
        qint64 diskLimitBytes = 0;
        qint64 uptimeSeconds = 0;
        std::optional<double> downloadBps;
        std::optional<double> uploadBps;
    };

    // diskPath: a path on the disk whose use is reported.
    explicit MachineFigures(const QString &diskPath);

    Sample read();

private:
    struct Counters
    {
        qint64 cpuBusy = 0;
        qint64 cpuTotal = 0;
        qint64 received = 0;
        qint64 sent = 0;
    };
    static std::optional<Counters> counters();

    QString m_diskPath;
    std::optional<Counters> m_last;
    QElapsedTimer m_sinceLast;
};

} // namespace devserver
