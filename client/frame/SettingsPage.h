#pragma once

#include <QWidget>

class QLabel;
class Workspace;

// The "Settings" page: the account security panel's place and the application information.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(Workspace &workspace, QWidget *parent = nullptr);

private:
    Workspace &m_workspace;
    QLabel *m_backend;
};
