#include "Workspace.h"

#include "Clock.h"
#include "LiveStatus.h"
#include "StaffSession.h"

#include <QLocale>

Workspace::Workspace(StaffSession &session, ApiClient &api, Clock &clock, QObject *parent)
    : QObject(parent), m_session(session), m_clock(clock), m_liveStatus(new LiveStatus(session, api, clock, this))
{
    connect(m_liveStatus, &LiveStatus::changed, this, &Workspace::changed);
    connect(&m_session, &StaffSession::changed, this, &Workspace::changed);
}

bool Workspace::canManageReleases() const
{
    return m_session.hasPermission(QStringLiteral("releases.manage"));
}

QList<PageInfo> Workspace::navigation() const
{
    QList<PageInfo> result = PageTable::pages(canManageReleases());
    result.removeIf([](const PageInfo &page) { return !page.inNavigation; });
    return result;
}

std::optional<qint64> Workspace::badge(const QString &page) const
{
    std::optional<qint64> count;
    if (page == PageTable::Ticket)
        count = m_liveStatus->overviewCount(QStringLiteral("tickets"));
    else if (page == PageTable::Reports)
        count = m_liveStatus->overviewCount(QStringLiteral("reports"));
    if (count && *count > 0)
        return count;
    return std::nullopt;
}

QString Workspace::accountName() const
{
    return m_session.user() ? m_session.user()->username() : QString();
}

QString Workspace::avatarText() const
{
    const QString name = accountName();
    if (name.isEmpty())
        return QStringLiteral("—");
    const int firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return QLocale::system().toUpper(name.left(firstLength));
}

QString Workspace::accountRoles() const
{
    const QStringList roles = m_session.user() ? m_session.user()->roles() : QStringList();
    return QLocale::system().toUpper(roles.join(QLatin1String(", ")));
}

bool Workspace::canSignOut() const
{
    return !m_session.isBusy();
}

void Workspace::setPage(const QString &page)
{
    if (page == PageTable::Releases && !canManageReleases())
        return;
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
}

void Workspace::navigate(const QString &page)
{
    m_searchText.clear();
    setPage(page);
    Q_EMIT changed();
}

void Workspace::open(const QString &page)
{
    setPage(page);
    Q_EMIT changed();
}

void Workspace::openAccountSettings()
{
    m_accountMenuOpen = false;
    open(PageTable::Settings);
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
    m_session.signOut();
}

void Workspace::showHelp()
{
    m_toast = tr("Documentation is not available yet.");
    Q_EMIT changed();
    // Every press clears the toast on its own schedule; a later press postpones nothing.
    ClockTimer *removal = m_clock.createTimer(this);
    removal->setSingleShot(true);
    connect(removal, &ClockTimer::timeout, this, [this, removal] {
        removal->deleteLater();
        m_toast.clear();
        Q_EMIT changed();
    });
    removal->start(ToastMs);
}

void Workspace::refresh()
{
    ++m_refreshCounter;
    m_liveStatus->restart();
    Q_EMIT refreshed();
    Q_EMIT changed();
}
