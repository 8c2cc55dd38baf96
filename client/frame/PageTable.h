#pragma once

#include <QList>
#include <QString>

// The pages of the workspace, in navigation order.
struct PageInfo
{
    QString name;
    QString icon;
    QString description;
    bool inNavigation = true;
    bool hasHeading = true;   // title, description and "Refresh"
    bool hasSearch = true;    // the header's filter field is offered
};

namespace PageTable {

inline const QString Dashboard = QStringLiteral("Dashboard");
inline const QString Analytics = QStringLiteral("Analytics");
inline const QString Servers = QStringLiteral("Servers");
inline const QString Releases = QStringLiteral("Releases");
inline const QString Logs = QStringLiteral("Logs");
inline const QString Boards = QStringLiteral("Boards");
inline const QString Chat = QStringLiteral("Chat");
inline const QString Ticket = QStringLiteral("Ticket");
inline const QString Recruitments = QStringLiteral("Recruitments");
inline const QString Reports = QStringLiteral("Reports");
inline const QString Players = QStringLiteral("Players");
inline const QString Users = QStringLiteral("Users");
inline const QString Settings = QStringLiteral("Settings");
inline const QString News = QStringLiteral("News");

// Every page the user may open; "Releases" only with the release permission.
QList<PageInfo> pages(bool canManageReleases);
PageInfo find(const QString &name);

} // namespace PageTable
