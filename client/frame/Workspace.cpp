/*
 * Keeps the frame's state in one object and reports changes through signals that carry no values,
 * so listeners read the getters again. A page switch sends pageChanged first, which calls for a
 * new page view, and then changed, which calls for a redraw. Changes of the live status and of the
 * session are passed on as changed too, because badges, permissions and account texts are worked
 * out on demand and not stored here.
 */
#include "Workspace.h"

#include "Clock.h"
#include "LiveStatus.h"
#include "StaffSession.h"

#include <QLocale>

Workspace::Workspace(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_liveStatus(new LiveStatus(context, this))
{
    connect(m_liveStatus, &LiveStatus::changed, this, &Workspace::changed);
    connect(&m_context.session, &StaffSession::changed, this, &Workspace::changed);
}

bool Workspace::canManageReleases() const
{
    return m_context.session.hasPermission(QStringLiteral("releases.manage"));
}

QList<PageInfo> Workspace::navigation() const
{
    QList<PageInfo> result = PageTable::pages(canManageReleases());
    result.removeIf([](const PageInfo &page) { return !page.inNavigation; });
    return result;
}

std::optional<qint64> Workspace::badge(PageId page) const
{
    std::optional<qint64> count;
    if (page == PageId::Ticket)
        count = m_liveStatus->overview() ? m_liveStatus->overview()->tickets : std::nullopt;
    else if (page == PageId::Reports)
        count = m_liveStatus->overview() ? m_liveStatus->overview()->reports : std::nullopt;
    if (count && *count > 0)
        return count;
    return std::nullopt;
}

QString Workspace::accountName() const
{
    return m_context.session.user() ? m_context.session.user()->username() : QString();
}

QString Workspace::avatarText() const
{
    const QString name = accountName();
    if (name.isEmpty())
        return QStringLiteral("—");
    // A first character outside the basic plane takes two UTF-16 units, and cutting between them
    // would leave half a character. A name such as "anna" takes one unit and gives "A".
    const int firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return m_context.locale.toUpper(name.left(firstLength));
}

QString Workspace::accountRoles() const
{
    const QStringList roles = m_context.session.user() ? m_context.session.user()->roles() : QStringList();
    return m_context.locale.toUpper(roles.join(QLatin1String(", ")));
}

bool Workspace::canSignOut() const
{
    return !m_context.session.isBusy();
}

void Workspace::setPage(PageId page)
{
    // Without the permission the request is dropped and the current page stays.
    if (page == PageId::Releases && !canManageReleases())
        return;
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
}

void Workspace::navigate(PageId page)
{
    // Emptied before the switch, because a page built during pageChanged may be given the search
    // text as it is created.
    m_searchText.clear();
    setPage(page);
    Q_EMIT changed();
}

void Workspace::open(PageId page)
{
    setPage(page);
    Q_EMIT changed();
}

void Workspace::openAccountSettings()
{
    m_accountMenuOpen = false;
    open(PageId::Settings);
}

void Workspace::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT changed();
}

void Workspace::toggleAccountMenu()
{
    m_accountMenuOpen = !m_accountMenuOpen;
    Q_EMIT changed();
}

void Workspace::signOut()
{
    m_accountMenuOpen = false;
    Q_EMIT changed();
    // Comes last, after listeners were told that the menu is closed; nothing of this object is
    // used after the call.
    m_context.session.signOut();
}

void Workspace::showHelp()
{
    m_toast = tr("Documentation is not available yet.");
    Q_EMIT changed();
    // Every press clears the toast on its own schedule; a later press postpones nothing.
    ClockTimer *removal = m_context.clock.createTimer(this);
    removal->setSingleShot(true);
    connect(removal, &ClockTimer::timeout, this, [this, removal] {
        removal->deleteLater();
        m_toast.clear();
        Q_EMIT changed();
    });
    removal->start(ToastMs);
}

CommandPalette::Sources Workspace::paletteSources() const
{
    return {PageTable::pages(canManageReleases()), m_lastServers, m_lastTickets};
}

void Workspace::refresh()
{
    // Raised before the signals go out, so listeners that read the counter get the new number.
    ++m_refreshCounter;
    m_liveStatus->restart();
    Q_EMIT refreshed();
    Q_EMIT changed();
}
