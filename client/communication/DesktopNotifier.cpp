/*
 * Sends a notification over D-Bus without waiting, remembers the id from the reply and turns a
 * later click on that id into activated(). The id links the calls: it is the one to replace next
 * and the one to listen for.
 */
#include "DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
}

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // An id of 0 asks for a new notification, and the final -1 leaves the display time to the
    // service. "default" is the action for clicking the notification itself.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // Replacing the one shown last keeps a single notification on the desktop.
    call << QGuiApplication::applicationDisplayName() << m_shown << QString() << summary << body
         << QStringList{QStringLiteral("default"), tr("Open")} << QVariantMap() << -1;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isValid())
            m_shown = reply.value();
        finished->deleteLater();
    });
}

void DesktopNotifier::actionInvoked(uint id, const QString &action)
{
    // The service also reports actions on other programs' notifications, so ids are compared; 0
    // means none was shown.
    if (id == m_shown && id != 0 && action == QLatin1String("default"))
        Q_EMIT activated();
}
