/*
 * Starts the program: builds the context on a helper thread, sets up the application and window,
 * then the services and session, and runs the event loop. The window is shown before the API
 * origin is checked, so an invalid origin leaves an empty window open. These objects live on the
 * stack of runKeldrown() and are destroyed in reverse order, so the window outlives the session
 * and must drop its page first.
 */
#include "Startup.h"

#include "ApiClient.h"
#include "ApiOrigin.h"
#include "Clock.h"
#include "DialogPrompts.h"
#include "MainWindow.h"
#include "ProgramIdentity.h"
#include "RealtimeSocket.h"
#include "StaffSession.h"
#include "Theme.h"
#include "Transport.h"
#include "ViewContext.h"
#include "WorkspaceFrame.h"

#include <QApplication>
#include <QIcon>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr unsigned ContextStackBytes = 8u * 1024u * 1024u;

[[noreturn]] void fatal(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(EXIT_FAILURE);
}

// The context is made on a thread of its own with a known stack size, so its
// creation does not depend on the main thread's stack limit.
ApplicationContext createContext()
{
    std::optional<ApplicationContext> context;
    QThread *thread = QThread::create([&context] { context = makeApplicationContext(); });
    thread->setStackSize(ContextStackBytes);
    thread->start();
    // A thread that failed to start is neither running nor finished; a quick one may already be
    // finished, so both are checked.
    if (!thread->isRunning() && !thread->isFinished())
        fatal("unable to create thread with 8MiB stack");
    // Must come before context is read or goes out of scope, since the thread writes to it by
    // reference.
    thread->wait();
    delete thread;
    if (!context || context->identity.productName.isEmpty())
        fatal("the generated application context failed during creation");
    return *context;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/shell/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int runKeldrown(int argc, char **argv, const StartupInstrument *instrument)
{
    const ApplicationContext context = createContext();

    QApplication::setApplicationName(context.identity.productName);
    QApplication::setApplicationVersion(context.identity.version);
    QApplication::setOrganizationName(context.identity.organisation);
    // The program takes no arguments: none of them reaches Qt's own options either.
    int applicationArgc = qMin(argc, 1);
    // QApplication keeps a reference to the count, so it is a named variable declared before app.
    // For an argc of 3 it holds 1, which leaves the program name.
    QApplication app(applicationArgc, argv);
    QGuiApplication::setDesktopFileName(context.identity.applicationId);
    QApplication::setWindowIcon(programIcon());
    Theme::apply(app);

    MainWindow window(context.window);
    window.show();
    window.activateWindow();

    // A non-empty origin from the instrument replaces the built-in one.
    const ApiOrigin origin =
        ApiOrigin::parse(instrument && !instrument->apiOrigin.isEmpty() ? instrument->apiOrigin : context.apiOrigin);
    if (!origin.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(origin.error()));
        window.showNothing();
        return app.exec();
    }

    RealClock clock;
    NetworkTransport transport;
    ApiClient api(origin, transport, clock);
    StaffSession session(api, clock);
    DialogPrompts prompts(&window);
    WebSocketConnector realtime;
    const ViewContext views{session, api, clock, prompts, prompts, QLocale::system(), realtime};
    // The factory keeps a reference to views, so views must stay alive for as long as a sign-in
    // can build a page.
    window.attach(session, [&views](StaffSession &) -> QWidget * { return new WorkspaceFrame(views); });
    if (instrument && instrument->beforeEventLoop)
        instrument->beforeEventLoop(window, session);
    const int status = app.exec();
    window.showNothing(); // the frame goes before the session it watches
    return status;
}
