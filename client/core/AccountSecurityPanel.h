/*
 * Settings widget that shows an account's sessions and history from an AccountSecurity object,
 * which callers reach through logic().
 */
#pragma once

#include "AccountSecurity.h"
#include "KeyedWidgetList.h"

#include <QWidget>

class AlertLine;
class QLabel;
class QPushButton;
class SessionCard;

// The account's sessions and security history at the top of Settings.
class AccountSecurityPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AccountSecurityPanel(const ViewContext &context, QWidget *parent = nullptr);

    // Dereferences the pointer unchecked, so m_logic must be set before anyone calls this.
    AccountSecurity &logic() const { return *m_logic; }

private:
    void render();

    AccountSecurity *m_logic;
    AlertLine *m_alert;
    QPushButton *m_revokeOthers;
    QLabel *m_sessionsUnavailable;
    QLabel *m_history;
    std::unique_ptr<KeyedWidgetList<AccountSecurity::SessionLine, SessionCard>> m_sessions;
};
