#pragma once

#include "PageTable.h"

#include <QObject>

class ApiClient;
class Clock;
class LiveStatus;
class StaffSession;

// The frame's state and rules: current page, search text, refresh counter, toast,
// account menu, and the live status it owns.
class Workspace : public QObject
{
    Q_OBJECT
public:
    static constexpr int ToastMs = 3500;

    Workspace(StaffSession &session, ApiClient &api, Clock &clock, QObject *parent = nullptr);

    QString page() const { return m_page; }
    PageInfo pageInfo() const { return PageTable::find(m_page); }
    QString searchText() const { return m_searchText; }
    int refreshCounter() const { return m_refreshCounter; }
    QString toast() const { return m_toast; }
    bool isAccountMenuOpen() const { return m_accountMenuOpen; }
    LiveStatus &liveStatus() const { return *m_liveStatus; }
    StaffSession &session() const { return m_session; }

    QList<PageInfo> navigation() const;
    bool canManageReleases() const;
    // The count on a navigation button; none for zero or without an overview.
    std::optional<qint64> badge(const QString &page) const;
    QString avatarText() const;
    QString accountName() const;
    QString accountRoles() const;
    bool canSignOut() const;

    // A navigation button: the page becomes current and the search text is emptied.
    void navigate(const QString &page);
    // The chat button, "News", "Account settings" and the dashboard's "Logs": the search text stays.
    void open(const QString &page);
    void openAccountSettings();
    void setSearchText(const QString &text);
    void toggleAccountMenu();
    void signOut();
    void showHelp();
    void refresh();

Q_SIGNALS:
    void changed();
    void pageChanged();
    void refreshed();

private:
    void setPage(const QString &page);

    StaffSession &m_session;
    Clock &m_clock;
    LiveStatus *m_liveStatus;
    QString m_page = PageTable::Dashboard;
    QString m_searchText;
    int m_refreshCounter = 0;
    QString m_toast;
    bool m_accountMenuOpen = false;
};
