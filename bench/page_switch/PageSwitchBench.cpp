// Heap kept by page switches: after warm-up rounds over every page, the heap in use (glibc's
// count of allocated bytes) along many switches, and its growth per switch over the second half,
// after the caches that fill once have filled. A frame that leaves nothing behind stays flat.

#include "ApiClient.h"
#include "BenchMeasure.h"
#include "Clock.h"
#include "DialogPrompts.h"
#include "RealtimeSocket.h"
#include "StaffSession.h"
#include "Theme.h"
#include "Transport.h"
#include "ViewContext.h"
#include "Workspace.h"
#include "WorkspaceFrame.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// The count is even and a multiple of ReportEvery: the halfway reading falls on switch 650, and
// five progress lines are printed, the last at switch 1300.
constexpr int WarmUpRounds = 3;
constexpr int Switches = 1300;
constexpr int ReportEvery = 260;

// Answers the sign-in calls and leaves every other request waiting, keeping nothing of it,
// so that the bench measures only the client.
class SignInOnlyCall final : public TransportCall
{
public:
    // An empty answer leaves the call waiting for good. Any other is emitted through the event
    // queue, so the caller gets the call back from start() and can connect to finished before it
    // fires. With this as the context object, a call deleted earlier emits nothing.
    SignInOnlyCall(const QByteArray &answer, QObject *parent) : TransportCall(parent)
    {
        if (answer.isEmpty())
            return;
        QMetaObject::invokeMethod(
            this, [this, answer] { Q_EMIT finished({HttpAnswer::Outcome::Answered, 200, answer, {}}); },
            Qt::QueuedConnection);
    }
    // No work runs behind a call, so there is nothing to stop.
    void abort() override {}
};

class SignInOnlyTransport final : public Transport
{
public:
    TransportCall *start(const HttpRequest &request, QObject *parent) override
    {
        const QString path = request.url.path();
        QJsonObject answer;
        if (path.endsWith(QLatin1String("/auth/login")))
            answer = {{QStringLiteral("token"), QStringLiteral("tok")}};
        else if (path.endsWith(QLatin1String("/auth/me")))
            answer = {{QStringLiteral("username"), QStringLiteral("ada")}};
        else if (path.endsWith(QLatin1String("/auth/permissions")))
            answer = {{QStringLiteral("permissions"), QJsonArray{QStringLiteral("servers.read"),
                                                                  QStringLiteral("servers.manage"),
                                                                  QStringLiteral("releases.manage")}}};
        else if (!path.endsWith(QLatin1String("/staff/access")))
            return new SignInOnlyCall(QByteArray(), parent);
        // The access path reaches this line with an empty object, which is written as {} and so is
        // not an empty byte array: it is answered with status 200, while the paths turned away
        // above stay unanswered.
        return new SignInOnlyCall(QJsonDocument(answer).toJson(QJsonDocument::Compact), parent);
    }
};

// No exec() loop runs in this program, and processEvents() alone does not reliably deliver
// deferred deletes outside one. They are sent explicitly, otherwise pages released with
// deleteLater() could pile up and look like heap growth.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// The offscreen platform says so on every resize of a window that has size hints.
void dropPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        qt_message_output(type, context, message);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object, so the filter is already in place when the platform
    // plugin loads.
    qInstallMessageHandler(dropPlatformNotes);
    QApplication app(argc, argv);
    Theme::apply(app);

    // The order of these objects matters: locals are destroyed in reverse, so the frame goes
    // before the session, client, transport and clock it was built on.
    RealClock clock;
    SignInOnlyTransport transport;
    ApiClient api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock);
    StaffSession session(api, clock);
    session.setLogin(QStringLiteral("ada"));
    session.setPassword(QStringLiteral("pw"));
    session.signIn();
    // Sign-in needs several answers, each arriving as a queued event, so the loop sleeps between
    // events until the session reports success. It has no time limit and depends on the transport
    // answering every sign-in path.
    while (!session.isSignedIn())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    DialogPrompts prompts(nullptr);
    WebSocketConnector realtime;
    WorkspaceFrame frame(ViewContext{session, api, clock, prompts, prompts, QLocale::system(), realtime});
    frame.resize(1440, 900);
    frame.show();
    Workspace &workspace = frame.workspace();
    const QList<PageInfo> pages = workspace.navigation();
    int switches = 0;
    const auto switchPage = [&] {
        // Goes through the pages in turn and wraps round: with 5 pages, the seventh switch opens
        // index 6 % 5 = 1.
        workspace.navigate(pages.at(switches++ % pages.size()).id);
        settle();
    };
    while (switches < WarmUpRounds * pages.size())
        switchPage();

    // The warm-up ends after whole rounds, on the last page, so restarting at zero continues with
    // the first page and keeps the cycle unbroken.
    switches = 0;
    const size_t before = BenchMeasure::heapInUse();
    size_t halfway = before;
    std::printf("page switches over %lld pages, heap in use after warm-up: %zu bytes\n",
                static_cast<long long>(pages.size()), before);
    while (switches < Switches) {
        switchPage();
        if (switches == Switches / 2)
            halfway = BenchMeasure::heapInUse();
        // Both readings are unsigned, so they are made signed before subtracting. A heap that
        // shrank then prints as a negative number instead of wrapping to a huge one.
        if (switches % ReportEvery == 0)
            std::printf("  after %5d switches: %+8lld bytes\n", switches,
                        static_cast<long long>(BenchMeasure::heapInUse()) - static_cast<long long>(before));
    }
    // Only the 650 switches after the halfway reading count: 65 000 bytes gained over them would
    // print as 100.0 per switch.
    const double perSwitch = (double(BenchMeasure::heapInUse()) - double(halfway)) / (Switches - Switches / 2);
    std::printf("heap kept per page switch over the second half: %.1f bytes\n", perSwitch);
    return 0;
}
