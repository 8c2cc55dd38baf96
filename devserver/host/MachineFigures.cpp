/*
 * Gathers memory, disk, uptime, processor and network figures from /proc and statvfs. read() fills
 * a new sample on every call, while processor use and network rates come from subtracting the
 * counters an earlier call left in m_last, timed by m_sinceLast. A source that cannot be read
 * leaves zeros or unset optionals in the sample; nothing is reported as an error.
 */
#include "MachineFigures.h"

#include <QFile>
#include <QSysInfo>

#include <sys/statvfs.h>

namespace devserver {

namespace {

QByteArray readProc(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // Files under /proc report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A "Name:   1234 kB" line of /proc/meminfo, in bytes.
qint64 memInfoBytes(const QByteArray &memInfo, const QByteArray &name)
{
    for (const QByteArray &line : memInfo.split('\n')) {
        // The colon belongs to the match, so a name that merely begins a longer one is not taken
        // for it. "MemTotal:    2048 kB" gives 2048 * 1024 = 2097152.
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

} // namespace

MachineFigures::MachineFigures(const QString &diskPath)
    : m_diskPath(diskPath)
{
}

std::optional<MachineFigures::Counters> MachineFigures::counters()
{
    // The first line sums all processors: "cpu", then user, nice, system, idle, iowait and more.
    // "cpu 10 0 5 80 5" gives a total of 100 and 15 busy.
    const QList<QByteArray> cpu = readProc("/proc/stat").split('\n').value(0).simplified().split(' ');
    if (cpu.size() < 5 || cpu.first() != "cpu")
        return std::nullopt;
    Counters counters;
    for (qsizetype i = 1; i < cpu.size(); ++i)
        counters.cpuTotal += cpu.at(i).toLongLong();
    // idle and iowait
    counters.cpuBusy = counters.cpuTotal - cpu.at(4).toLongLong() - cpu.value(5).toLongLong();
    for (const QByteArray &line : readProc("/proc/net/dev").split('\n')) {
        // The two heading lines have no colon and drop out here; loopback traffic never leaves the
        // machine and is not counted.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.first(colon).trimmed() == "lo")
            continue;
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        if (fields.size() < 9)
            continue;
        // Eight receive columns come first, so field 0 is bytes received and field 8 bytes sent.
        counters.received += fields.at(0).toLongLong();
        counters.sent += fields.at(8).toLongLong();
    }
    return counters;
}

MachineFigures::Sample MachineFigures::read()
{
    Sample sample;
    sample.hostname = QSysInfo::machineHostName();
    const QByteArray memInfo = readProc("/proc/meminfo");
    sample.ramLimitBytes = memInfoBytes(memInfo, "MemTotal");
    sample.ramBytes = sample.ramLimitBytes - memInfoBytes(memInfo, "MemAvailable");
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(m_diskPath).constData(), &disk) == 0) {
        sample.diskLimitBytes = qint64(disk.f_blocks) * qint64(disk.f_frsize);
        sample.diskBytes = qint64(disk.f_blocks - disk.f_bfree) * qint64(disk.f_frsize);
    }
    sample.uptimeSeconds = qint64(readProc("/proc/uptime").split(' ').first().toDouble());

    const std::optional<Counters> now = counters();
    const double seconds = m_sinceLast.isValid() ? double(m_sinceLast.elapsed()) / 1000.0 : 0.0;
    if (now && m_last && seconds > 0.2) {
        const qint64 total = now->cpuTotal - m_last->cpuTotal;
        // Without a processor tick between the reads there is nothing to divide by, and the
        // percentage stays unset.
        if (total > 0)
            sample.cpuPercent = 100.0 * double(now->cpuBusy - m_last->cpuBusy) / double(total);
        // A sum can fall when an interface disappears; the rate is then 0, not negative. 3000
        // bytes in 1.5 s give 2000 per second.
        sample.downloadBps = double(qMax<qint64>(0, now->received - m_last->received)) / seconds;
        sample.uploadBps = double(qMax<qint64>(0, now->sent - m_last->sent)) / seconds;
    }
    // Reads close together would give jumpy rates: the older base is kept for them.
    if (!m_last || seconds > 0.2) {
        // When the counters could not be read this clears the base, so the next read has no rates
        // and starts a new one.
        m_last = now;
        m_sinceLast.start();
    }
    return sample;
}

} // namespace devserver
