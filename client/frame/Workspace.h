#pragma once

#include "CommandPalette.h"
#include "PageTable.h"
#include "ViewContext.h"

#include <QObject>

class LiveStatus;

// The frame's state and rules: current page, search text, refresh counter, toast,
// account menu, and the live status it owns.
class Workspace : public QObject
{
    Q_OBJECT
public:
    static constexpr int ToastMs = 3500;

    explicit Workspace(const ViewContext &context, QObject *parent = nullptr);

    PageId page() const { return m_page; }
    PageInfo pageInfo() const { return PageTable::find(m_page); }
    QString searchText() const { return m_searchText; }
    int refreshCounter() const { return m_refreshCounter; }
    QString toast() const { return m_toast; }
    bool isAccountMenuOpen() const { return m_accountMenuOpen; }
    LiveStatus &liveStatus() const { return *m_liveStatus; }
    const ViewContext &context() const { return m_context; }

    QList<PageInfo> navigation() const;
    bool canManageReleases() const;
    // The count on a navigation button; none for zero or without an overview.
    std::optional<qint64> badge(PageId page) const;
    QString avatarText() const;
    QString accountName() const;
    QString accountRoles() const;
    bool canSignOut() const;

    // A navigation button: the page becomes current and the search text is emptied.
    void navigate(PageId page);
    // The chat button, "News", "Account settings" and the dashboard's "Logs": the search text stays.
    void open(PageId page);
    void openAccountSettings();
    void setSearchText(const QString &text);
    void toggleAccountMenu();
    void signOut();
    void showHelp();
    void refresh();

    // The palette offers the servers and tickets that their pages last loaded; the frame
    // hands them over while those pages are shown.
    void rememberServers(const QList<GameServerListing> &servers) { m_lastServers = servers; }
    void rememberTickets(const QList<TicketRecord> &tickets) { m_lastTickets = tickets; }
    CommandPalette::Sources paletteSources() const;

Q_SIGNALS:
    void changed();
    void pageChanged();
    void refreshed();

private:
    void setPage(PageId page);

    ViewContext m_context;
    LiveStatus *m_liveStatus;
    PageId m_page = PageId::Dashboard;
    QString m_searchText;
    int m_refreshCounter = 0;
    QString m_toast;
    bool m_accountMenuOpen = false;
    QList<GameServerListing> m_lastServers;
    QList<TicketRecord> m_lastTickets;
};
