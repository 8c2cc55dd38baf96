#pragma once

#include "PageTable.h"

#include <QPushButton>

class QLabel;

// A navigation button: icon, page name and an optional count badge.
class NavButton : public QPushButton
{
    Q_OBJECT
public:
    NavButton(PageId page, const QString &name, const QString &iconName, QWidget *parent = nullptr);

    PageId page() const { return m_page; }
    void setCurrent(bool current);
    void setBadge(std::optional<qint64> count);
    // The badge text; empty while no badge is shown.
    QString badgeText() const;

private:
    void paintIcon();

    PageId m_page;
    QString m_iconName;
    QLabel *m_icon;
    QLabel *m_badge;
};
