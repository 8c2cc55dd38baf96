#pragma once

#include "ConsoleStream.h"

#include <QStringList>

#include <memory>

namespace devserver {

// A server's console: the stream of its present process, if it has one, and its last
// lines, which outlive the process so a stopped or crashed server still shows how it ended.
class ServerConsole
{
public:
    static constexpr int RecentLines = 20;

    explicit ServerConsole(qsizetype retentionBytes);

    const ConsoleStream *stream() const { return m_stream.get(); }
    const QStringList &recentLines() const { return m_recent; }

    void open(const QString &streamId);
    void close();
    // Lines without their "\n"; without a process there is no one to print them.
    void write(const QStringList &lines);

private:
    qsizetype m_retentionBytes;
    std::unique_ptr<ConsoleStream> m_stream;
    QStringList m_recent;
};

} // namespace devserver
