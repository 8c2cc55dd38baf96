#include "PageTable.h"

#include <QCoreApplication>

namespace PageTable {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PageTable", text);
}

QList<PageInfo> all()
{
    return {
        {Dashboard, QStringLiteral("dashboard"), tr("Overview of your network and infrastructure.")},
        {Analytics, QStringLiteral("analytics"), tr("Monitor player activity and network performance.")},
        {Servers, QStringLiteral("server"), tr("Manage your connected server infrastructure.")},
        {Releases, QStringLiteral("package"), tr("Prepare coordinated VELMORA updates.")},
        {Logs, QStringLiteral("scroll"), tr("Monitor system events and administrative activity.")},
        {Boards, QStringLiteral("kanban"), tr("Organize internal tasks and team operations.")},
        {Chat, QStringLiteral("chat"), QString(), true, false, false},
        {Ticket, QStringLiteral("ticket"), tr("Manage player support requests.")},
        {Recruitments, QStringLiteral("clipboard"), tr("Review team applications.")},
        {Reports, QStringLiteral("flag"), tr("Investigate player reports.")},
        {Players, QStringLiteral("gamepad"), tr("Manage registered player accounts.")},
        {Users, QStringLiteral("people"), tr("Manage staff accounts, roles and permissions.")},
        {Settings, QStringLiteral("gear"), tr("Configure your management environment.")},
        {News, QString(), QString(), false},
    };
}

} // namespace

QList<PageInfo> pages(bool canManageReleases)
{
    QList<PageInfo> result = all();
    if (!canManageReleases)
        result.removeIf([](const PageInfo &page) { return page.name == Releases; });
    return result;
}

PageInfo find(const QString &name)
{
    for (const PageInfo &page : all()) {
        if (page.name == name)
            return page;
    }
    return {};
}

} // namespace PageTable
