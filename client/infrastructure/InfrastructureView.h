#pragma once

#include "GameServerRecord.h"
#include "ShortcutTargets.h"
#include "ViewContext.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;
class ServerDirectory;

// The game infrastructure, shown by the frame in one of three modes:
// "overview" (the dashboard card), "servers" and "logs".
class InfrastructureView : public QWidget, public ShortcutTargets
{
    Q_OBJECT
public:
    InfrastructureView(const ViewContext &context, const QString &mode, const GameServerStatus &server,
                       QWidget *parent = nullptr);

    QString mode() const { return m_mode; }
    // The live game server status; read by mode "overview" only.
    void setServer(const GameServerStatus &server);
    ServerDirectory *directory() const { return m_directory; }
    // "All servers" of the server detail or the host view; none on the directory.
    QAbstractButton *backButton() const override { return m_back; }

private:
    void showScreen();

    QString m_mode;
    ViewContext m_context;
    QVBoxLayout *m_layout;
    QLabel *m_overviewLine = nullptr;
    ServerDirectory *m_directory = nullptr;
    QWidget *m_screen = nullptr;
    QAbstractButton *m_back = nullptr;
    int m_screenKind = -1;
};
