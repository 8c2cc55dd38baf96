#pragma once

#include "PageTable.h"

#include <QFrame>

class NavButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Workspace;

// Brand, workspace box, navigation, help, account button with its menu, version line.
class Sidebar : public QFrame
{
    Q_OBJECT
public:
    explicit Sidebar(Workspace &workspace, QWidget *parent = nullptr);

    void render();
    void setCompact(bool compactHeight, bool narrow);
    NavButton *button(PageId page) const;
    // False when the account menu was not open.
    bool closeAccountMenu();

private:
    QWidget *brand();
    QWidget *workspaceBox();
    QWidget *accountButton();
    QWidget *accountMenu();

    Workspace &m_workspace;
    QVBoxLayout *m_layout;
    QList<NavButton *> m_buttons;
    QFrame *m_menu = nullptr;
    QPushButton *m_signOut = nullptr;
    QPushButton *m_accountButton = nullptr;
    QLabel *m_avatar = nullptr;
};
