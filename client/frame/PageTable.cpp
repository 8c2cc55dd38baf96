/*
 * Holds the one table of pages, from which pages() makes the user's list and find() looks up a
 * single entry. The table is built on each call, so names and descriptions come in the translation
 * installed at that moment.
 */
#include "PageTable.h"

QList<PageInfo> PageTable::all()
{
    // Trailing flags follow the field order of PageInfo. Chat's true, false, false keeps it in the
    // navigation without heading or search; News is marked as outside the navigation but can still
    // be found by its id.
    return {
        {PageId::Dashboard, tr("Dashboard"), QStringLiteral("dashboard"), tr("Overview of your network and infrastructure.")},
        {PageId::Analytics, tr("Analytics"), QStringLiteral("analytics"), tr("Monitor player activity and network performance.")},
        {PageId::Servers, tr("Servers"), QStringLiteral("server"), tr("Manage your connected server infrastructure.")},
        {PageId::Releases, tr("Releases"), QStringLiteral("package"), tr("Prepare coordinated VELMORA updates.")},
        {PageId::Logs, tr("Logs"), QStringLiteral("scroll"), tr("Monitor system events and administrative activity.")},
        {PageId::Boards, tr("Boards"), QStringLiteral("kanban"), tr("Organize internal tasks and team operations.")},
        {PageId::Chat, tr("Chat"), QStringLiteral("chat"), QString(), true, false, false},
        {PageId::Ticket, tr("Ticket"), QStringLiteral("ticket"), tr("Manage player support requests.")},
        {PageId::Recruitments, tr("Recruitments"), QStringLiteral("clipboard"), tr("Review team applications.")},
        {PageId::Reports, tr("Reports"), QStringLiteral("flag"), tr("Investigate player reports.")},
        {PageId::Players, tr("Players"), QStringLiteral("gamepad"), tr("Manage registered player accounts.")},
        {PageId::Users, tr("Users"), QStringLiteral("people"), tr("Manage staff accounts, roles and permissions.")},
        {PageId::Settings, tr("Settings"), QStringLiteral("gear"), tr("Configure your management environment.")},
        {PageId::News, tr("News"), QString(), QString(), false},
    };
}

QList<PageInfo> PageTable::pages(bool canManageReleases)
{
    QList<PageInfo> result = all();
    // Removing an entry moves the later ones up: Logs goes from fifth place to fourth.
    if (!canManageReleases)
        result.removeIf([](const PageInfo &page) { return page.id == PageId::Releases; });
    return result;
}

PageInfo PageTable::find(PageId id)
{
    for (const PageInfo &page : all()) {
        if (page.id == id)
            return page;
    }
    // An unknown id gives a default entry whose id reads Dashboard, so only the empty name tells
    // it apart.
    return {};
}
