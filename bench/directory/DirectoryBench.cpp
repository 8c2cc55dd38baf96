// Measures a refresh of the server directory with 10 000 servers on the "Servers" page: the
// answer read, the cards updated and the visible ones painted. The first refresh fills the
// directory; each later one changes every server's heartbeat and players, as a real poll
// does. Two shapes of answer: every listed field of a server (about 240 bytes each), and
// the short records of the reported 130 KB answer. Prints medians and 95th percentiles,
// and the memory the directory holds.

#include "BenchMeasure.h"
#include "InfrastructureView.h"
#include "ServerDirectory.h"
#include "SignedInFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>

#include <cstdio>

namespace {

constexpr int Servers = 10000;
constexpr int Samples = 20;

QJsonObject fullRecord(int i, int poll)
{
    const QStringList kinds{QStringLiteral("auth"), QStringLiteral("lobby"), QStringLiteral("survival"),
                            QStringLiteral("custom")};
    return {
        {"id", QStringLiteral("server-%1").arg(i)},
        {"name", QStringLiteral("Server %1").arg(i)},
        {"kind", kinds[i % kinds.size()]},
        {"host", QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250)},
        {"port", 25565 + i % 100},
        {"state", i % 7 == 0 ? "offline" : "online"},
        {"statusSource", "agent"},
        {"lifecycle", i % 7 == 0 ? "stopped" : "running"},
        {"onlinePlayers", (i + poll) % 50},
        {"maxPlayers", 50},
        {"minecraftVersion", "1.21.1"},
        {"lastHeartbeat", 1767225600000.0 + poll * 4000.0 + i},
    };
}

// About 13 bytes a server, as in the reported answer; each poll renames a tenth of them.
QJsonObject shortRecord(int i, int poll)
{
    return {{"id", QString::number(i)}, {"name", QString::number(i % 10 == poll % 10 ? poll : 0)}};
}

QByteArray serverList(bool full, int poll)
{
    QJsonArray servers;
    for (int i = 0; i < Servers; ++i)
        servers.append(full ? fullRecord(i, poll) : shortRecord(i, poll));
    return Reply::body({{"servers", servers}, {"canManage", true}});
}

int measure(bool full)
{
    SignedInFixture f;
    InfrastructureView view(f.context, QStringLiteral("servers"), {});
    view.resize(1440, 900);
    view.show();
    auto *grid = view.findChild<QAbstractItemView *>();
    if (!grid) {
        std::fprintf(stderr, "the directory shows no card grid\n");
        return 1;
    }
    QCoreApplication::processEvents();

    QList<QByteArray> answers;
    for (int poll = 0; poll <= Samples; ++poll)
        answers.append(serverList(full, poll));

    const long before = BenchMeasure::residentBytes();
    // A refresh: the answer arrives, the list lays out, the visible cards are painted.
    const auto refresh = [&](const QByteArray &answer) {
        QElapsedTimer timer;
        timer.start();
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, answer);
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
        return timer.nsecsElapsed() / 1e6;
    };
    const double first = refresh(answers[0]);
    QList<double> later;
    for (int poll = 1; poll <= Samples; ++poll) {
        f.clock.advance(ServerDirectory::PeriodMs);
        later.append(refresh(answers[poll]));
    }
    const long grown = BenchMeasure::residentBytes() - before;
    if (grid->model()->rowCount() != Servers || !grid->viewport()->isVisible()) {
        std::fprintf(stderr, "the directory does not show %d cards\n", Servers);
        return 1;
    }

    const BenchMeasure::Figures polls = BenchMeasure::figures(later);
    std::printf("%-5s records, answer %5lld KB: first refresh %6.2f ms; later median %6.2f ms, p95 %6.2f ms; "
                "memory %5.1f MB\n",
                full ? "full" : "short", qint64(answers[0].size() / 1024), first, polls.median, polls.p95,
                grown / 1048576.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2)
        return measure(QByteArray(argv[1]) == "full");
    // Each shape runs in a process of its own, so one's memory does not hide the other's.
    std::printf("directory refresh of %d servers; targets: refresh < 50 ms, memory < 50 MB\n", Servers);
    std::fflush(stdout);
    int failed = 0;
    for (const char *shape : {"full", "short"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(shape)});
        child.waitForFinished(-1);
        failed += child.exitCode() != 0;
    }
    return failed;
}
