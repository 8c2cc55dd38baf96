#pragma once

#include <QWidget>

class ApiClient;
class Clock;
class StaffSession;

// The signed-in window content.
class WorkspaceFrame : public QWidget
{
    Q_OBJECT
public:
    WorkspaceFrame(StaffSession &session, ApiClient &api, Clock &clock, QWidget *parent = nullptr);
};
