#pragma once

#include <QString>

#include <functional>

class MainWindow;
class StaffSession;

// Lets a benchmark watch a real start-up: another origin, and a look at the window
// and session just before the event loop runs.
struct StartupInstrument
{
    QString apiOrigin;
    std::function<void(MainWindow &, StaffSession &)> beforeEventLoop;
};

// Runs the program: context, application, window, event loop. Returns the exit status.
int runKeldrown(int argc, char **argv, const StartupInstrument *instrument = nullptr);
