#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// The identity of a page; its shown name is a translated text and may change.
enum class PageId { Dashboard, Analytics, Servers, Releases, Logs, Boards, Chat, Ticket, Recruitments, Reports,
                    Players, Users, Settings, News };

// The pages of the workspace, in navigation order.
struct PageInfo
{
    PageId id = PageId::Dashboard;
    QString name;
    QString icon;
    QString description;
    bool inNavigation = true;
    bool hasHeading = true;   // title, description and "Refresh"
    bool hasSearch = true;    // the header's filter field is offered
};

class PageTable
{
    Q_DECLARE_TR_FUNCTIONS(PageTable)
public:
    // Every page the user may open; "Releases" only with the release permission.
    static QList<PageInfo> pages(bool canManageReleases);
    static PageInfo find(PageId id);

private:
    static QList<PageInfo> all();
};
