#pragma once

#include "ViewContext.h"

#include <QJsonValue>
#include <QObject>

class PolledLoad;

struct Notice
{
    QJsonValue id;
    QString text;
    bool read = false;
};

// The bell's notifications: loaded every 15000 ms, and at once whenever the dialog opens
// or closes; all marked read on request.
class Notices : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 15000;
    static constexpr int TimeoutMs = 7000;

    explicit Notices(const ViewContext &context, QObject *parent = nullptr);

    const QList<Notice> &notices() const { return m_notices; }
    int unreadCount() const;
    QString errorText() const { return m_errorText; }
    bool isDialogOpen() const { return m_dialogOpen; }
    // "No notifications." while the list is empty and no error is shown.
    bool showsEmptyLine() const { return m_notices.isEmpty() && m_errorText.isEmpty(); }
    // The newest unread notice's text, for a desktop notification; empty when none.
    QString newestUnread() const;

    void openDialog();
    void closeDialog();
    void markAllRead();

Q_SIGNALS:
    void changed();

private:
    bool apply(const QJsonValue &body);

    ViewContext m_context;
    PolledLoad *m_load;
    QList<Notice> m_notices;
    QString m_errorText;
    bool m_dialogOpen = false;
};
