// The client as shipped, plus three lines on stdout: when the sign-in view first painted,
// and the process's resident memory once signed in with the dashboard connected.
// Usage: bench_startup_client ORIGIN LOGIN PASSWORD

#include "BenchMeasure.h"
#include "LiveStatus.h"
#include "MainWindow.h"
#include "SignInView.h"
#include "StaffSession.h"
#include "Startup.h"
#include "Workspace.h"
#include "WorkspaceFrame.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Watches the events of the whole application and reports the first paint of a sign-in view, once,
// however many follow.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;
    // An application-wide filter sees the event before its receiver does, so the mark is taken as
    // painting begins. Returning false lets every event go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<SignInView *>(watched) && !m_seen) {
            m_seen = true;
            std::printf("painted\n");
            // Stdout is a pipe under the benchmark and would be buffered until exit; without the
            // flush the parent would time the whole run in place of the first frame.
            std::fflush(stdout);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ORIGIN LOGIN PASSWORD\n", argv[0]);
        return 2;
    }
    const QString login = QString::fromLocal8Bit(argv[2]);
    const QString password = QString::fromLocal8Bit(argv[3]);
    // Qt is told of the program name alone, so it does not try to interpret the origin, login and
    // password.
    int qtArgc = 1;
    StartupInstrument instrument;
    instrument.apiOrigin = QString::fromLocal8Bit(argv[1]);
    instrument.beforeEventLoop = [&](MainWindow &window, StaffSession &session) {
        qApp->installEventFilter(new FirstPaint(qApp));
        QObject::connect(&session, &StaffSession::signedInChanged, &window, [&window, &session] {
            // Looked up when the signal comes, since a change to signed out, or one without a
            // workspace frame, has nothing to measure.
            auto *frame = window.findChild<WorkspaceFrame *>();
            if (!session.isSignedIn() || !frame)
                return;
            LiveStatus &status = frame->workspace().liveStatus();
            // With the frame as context, the connection ends with the frame, and the captured
            // status is not used after that.
            QObject::connect(&status, &LiveStatus::changed, frame, [&status] {
                if (status.connection() != LiveStatus::Connection::Connected)
                    return;
                // Let the dashboard paint with its figures before measuring.
                QTimer::singleShot(200, qApp, [] {
                    std::printf("rss %ld\n", BenchMeasure::residentBytes());
                    std::fflush(stdout);
                    qApp->quit();
                });
            });
        });
        // Ends a run that never connects with exit code 1 and no rss line, which the benchmark
        // then counts as a missing sample.
        QTimer::singleShot(30000, qApp, [] {
            std::fprintf(stderr, "the dashboard did not connect within 30 s\n");
            qApp->exit(1);
        });
        // Signing in waits for the event loop to turn. The login and password are captured by
        // value because this lambda runs after the enclosing hook has returned.
        QTimer::singleShot(0, &session, [&session, login, password] {
            session.setLogin(login);
            session.setPassword(password);
            session.signIn();
        });
    };
    return runKeldrown(qtArgc, argv, &instrument);
}
