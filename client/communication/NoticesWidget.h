#pragma once

#include "ViewContext.h"

#include <QDialog>
#include <QPointer>
#include <QToolButton>

class AlertLine;
class DesktopNotifier;
class Notices;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The bell in the header bar: the unread count as a badge, and the dialog of notices.
class NoticesWidget : public QToolButton
{
    Q_OBJECT
public:
    explicit NoticesWidget(const ViewContext &context, QWidget *parent = nullptr);

    Notices &notices() const { return *m_notices; }
    QDialog *dialog() const { return m_dialog; }

Q_SIGNALS:
    // The unread count went up: the newest unread notice's text.
    void unreadRose(const QString &newest);

public Q_SLOTS:
    void openDialog();

private:
    void buildDialog();
    void render();
    void placeBadge();

    Notices *m_notices;
    QLabel *m_badge;
    DesktopNotifier *m_desktop;
    QPointer<QDialog> m_dialog;
    AlertLine *m_error = nullptr;
    QPushButton *m_markRead = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    int m_unread = -1;   // unknown until the first load
};
