#pragma once

#include "KeyedListModel.h"
#include "KeyedWidgetList.h"
#include "StaffUsers.h"

#include <QWidget>

class AlertLine;
class RoleRow;
class StaffAccountModel;
class QLabel;
class QPushButton;
class QStackedWidget;

// The Users page: staff accounts, roles and the staff audit trail, one tab at a time.
class StaffUsersView : public QWidget
{
    Q_OBJECT
public:
    explicit StaffUsersView(const ViewContext &context, QWidget *parent = nullptr);

    StaffUsers &logic() const { return *m_logic; }

private:
    void render();

    StaffUsers *m_logic;
    QList<QPushButton *> m_tabs;
    AlertLine *m_alert;
    QStackedWidget *m_panels;
    StaffAccountModel *m_accounts;
    std::unique_ptr<KeyedWidgetList<StaffUsers::Line, RoleRow>> m_roles;
    KeyedListModel<StaffUsers::Line> *m_events;
    QLabel *m_placeholder;
};
