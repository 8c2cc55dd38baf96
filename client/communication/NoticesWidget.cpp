/*
 * Draws the bell button with its unread badge and manages the notification dialog. All data lives
 * in Notices: each changed signal leads to render(), which compares the unread count with the
 * previous one, announces a rise, updates the badge and, while a dialog exists, rebuilds its
 * contents. The dialog is created on opening and deleted on closing, so the pointers to its inner
 * widgets are valid only while m_dialog is set.
 */
#include "NoticesWidget.h"

#include "AlertLine.h"
#include "DesktopNotifier.h"
#include "Icons.h"
#include "Notices.h"
#include "StyledButton.h"
#include "Theme.h"
#include "WrappedText.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int DialogWidthPx = 660;

} // namespace

NoticesWidget::NoticesWidget(const ViewContext &context, QWidget *parent)
    : QToolButton(parent), m_notices(new Notices(context, this)), m_badge(new QLabel(this)),
      m_desktop(new DesktopNotifier(this))
{
    setObjectName(QStringLiteral("IconButton"));
    setIcon(Icons::icon(QStringLiteral("bell"), Theme::MainText));
    setToolTip(tr("Notifications"));
    setAccessibleName(tr("Notifications"));
    setCursor(Qt::PointingHandCursor);
    m_badge->setObjectName(QStringLiteral("NoticeBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(QStringLiteral("QLabel#NoticeBadge { background: #d9534f; color: white; border-radius: 7px;"
                                          " font-size: 10px; font-weight: 700; padding: 0 4px; }"));
    // The badge lies on top of the button; letting mouse events through keeps that corner
    // clickable.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();
    connect(this, &QToolButton::clicked, this, &NoticesWidget::openDialog);
    connect(m_notices, &Notices::changed, this, &NoticesWidget::render);
    // The window is restored and brought forward first, since the dialog is modal and has this
    // window as its parent.
    connect(m_desktop, &DesktopNotifier::activated, this, [this] {
        window()->showNormal();
        window()->raise();
        window()->activateWindow();
        openDialog();
    });
}

void NoticesWidget::openDialog()
{
    // At most one dialog exists at a time; a second request only brings it to the front.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // Must come before Notices::openDialog(), which emits changed and so runs render() on the
    // dialog's widgets.
    buildDialog();
    m_notices->openDialog();
    render();
    m_dialog->open();
}

void NoticesWidget::buildDialog()
{
    m_dialog = new QDialog(window());
    m_dialog->setObjectName(QStringLiteral("NoticesDialog"));
    m_dialog->setWindowTitle(tr("Notifications"));
    m_dialog->setModal(true);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QSize area = window()->size();
    // The width is 85 percent of the window's, capped at 660: a window 1000 wide gives 660, one
    // 700 wide gives 595. It is worked out at opening and does not follow later resizing.
    m_dialog->setFixedWidth(qMin(DialogWidthPx, int(area.width() * 0.85)));
    m_dialog->setMaximumHeight(int(area.height() * 0.78));
    connect(m_dialog, &QDialog::finished, this, [this] {
        // It is deleted later; from now on it is gone.
        m_dialog.clear();
        m_notices->closeDialog();
    });

    auto *layout = new QVBoxLayout(m_dialog);
    auto *header = new QHBoxLayout;
    auto *heading = new QLabel(tr("Notifications"));
    heading->setObjectName(QStringLiteral("CardTitle"));
    header->addWidget(heading);
    header->addStretch();
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("SmallIconButton"));
    close->setIcon(Icons::icon(QStringLiteral("cross"), Theme::MainText));
    close->setAccessibleName(tr("Close"));
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, m_dialog, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);

    m_error = new AlertLine;
    layout->addWidget(m_error);
    m_markRead = styledButton(tr("Mark all read"), QStringLiteral("SecondaryButton"));
    connect(m_markRead, &QPushButton::clicked, m_notices, &Notices::markAllRead);
    layout->addWidget(m_markRead, 0, Qt::AlignLeft);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The list gets at most half the window's height and scrolls beyond that, which leaves room
    // for the heading and button within the dialog's own limit.
    m_scroll->setMaximumHeight(area.height() / 2);
    auto *listWidget = new QWidget;
    m_list = new QVBoxLayout(listWidget);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(listWidget);
    layout->addWidget(m_scroll);
}

// Runs on every change, with or without a dialog. The first run only records the count, because
// m_unread starts at -1. After that a step from 2 to 3 is announced, while 3 to 3 or 3 to 1 is
// not.
void NoticesWidget::render()
{
    const int unread = m_notices->unreadCount();
    // What was unread at sign-in is no news.
    if (m_unread >= 0 && unread > m_unread) {
        Q_EMIT unreadRose(m_notices->newestUnread());
        // The signal goes out on every rise, the desktop message only while the window is not the
        // active one.
        if (!window()->isActiveWindow())
            m_desktop->notify(tr("Notifications"), m_notices->newestUnread());
    }
    m_unread = unread;
    m_badge->setText(QString::number(unread));
    m_badge->setVisible(unread > 0);
    placeBadge();
    setAccessibleDescription(unread > 0 ? tr("%n unread", nullptr, unread) : QString());
    // Without a dialog the widget pointers below are null or left over from a deleted one.
    if (!m_dialog)
        return;

    m_error->setMessage(m_notices->errorText());
    m_markRead->setEnabled(unread > 0);
    // Deleting a layout item does not delete its widget, so both are deleted. For the stretch at
    // the end widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Notice &notice : m_notices->notices()) {
        m_list->addWidget(new WrappedTextLabel((notice.read ? QString() : QStringLiteral("● ")) + notice.text));
    }
    if (m_notices->showsEmptyLine()) {
        auto *none = new QLabel(tr("No notifications."));
        none->setObjectName(QStringLiteral("MutedText"));
        m_list->addWidget(none);
    }
    m_list->addStretch();
}

// The label is sized to its text first, then held to 14 pixels high and at least 14 wide, so a
// single digit sits in a circle with the style sheet's radius of 7. It is then aligned to the
// right edge: a button 40 wide and a badge 22 wide give x = 18.
void NoticesWidget::placeBadge()
{
    m_badge->adjustSize();
    m_badge->setFixedHeight(14);
    m_badge->setMinimumWidth(14);
    m_badge->move(width() - m_badge->width(), 0);
    m_badge->raise();
}
