#pragma once

#include <QLocale>
#include <QTimeZone>

class ApiClient;
class Clock;
class FileChooser;
class Prompts;
class RealtimeConnector;
class StaffSession;

// What every view and logic class works with, handed down whole: adding a service changes
// this struct, not every constructor. The referenced services outlive every view.
struct ViewContext
{
    StaffSession &session;
    ApiClient &api;
    Clock &clock;
    Prompts &prompts;
    FileChooser &files;
    QLocale locale;   // the system locale in the program; a fixed one in tests
    RealtimeConnector &realtime;
    QTimeZone timeZone = QTimeZone::systemTimeZone();   // where local times are shown and read
};
