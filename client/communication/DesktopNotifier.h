#pragma once

#include <QObject>

// One notification at a time through the desktop's notification service on the session
// bus. Where there is no such service nothing happens.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    void notify(const QString &summary, const QString &body);

Q_SIGNALS:
    // The user activated the notification shown last.
    void activated();

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);

private:
    uint m_shown = 0;
};
