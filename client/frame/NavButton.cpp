/*
 * Composes a checkable button from child labels for icon, name and count instead of using the
 * button's own text. The checked state doubles as the mark of the current page and picks the
 * icon's colour when it is painted. The owner sets both the mark and the badge.
 */
#include "NavButton.h"

#include "Icons.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>

NavButton::NavButton(PageId page, const QString &name, const QString &iconName, QWidget *parent)
    : QPushButton(parent), m_page(page), m_iconName(iconName), m_icon(new QLabel), m_badge(new QLabel)
{
    setObjectName(QStringLiteral("NavButton"));
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    // The button's own text is empty, so assistive tools and the shortcut tool-tips take the page
    // name from here.
    setAccessibleName(name);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(10);
    auto *text = new QLabel(name);
    text->setObjectName(QStringLiteral("NavText"));
    m_badge->setObjectName(QStringLiteral("CountBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedHeight(18);
    m_badge->setMinimumWidth(22);
    m_badge->hide();
    // Without this the labels would receive the clicks meant for the button.
    for (QLabel *label : {m_icon, text, m_badge})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_icon);
    layout->addWidget(text, 1);
    layout->addWidget(m_badge);
    paintIcon();
}

void NavButton::setCurrent(bool current)
{
    if (current == isChecked())
        return;
    setChecked(current);
    paintIcon();
}

void NavButton::paintIcon()
{
    m_icon->setPixmap(Icons::pixmap(m_iconName, 16, isChecked() ? Theme::NavCurrentText : Theme::Muted,
                                    devicePixelRatioF()));
}

void NavButton::setBadge(std::optional<qint64> count)
{
    // Presence counts, not the amount: a count of 0 shows a "0" badge, and only a missing count
    // hides it.
    m_badge->setVisible(count.has_value());
    m_badge->setText(count ? QString::number(*count) : QString());
}

QString NavButton::badgeText() const
{
    return m_badge->text();
}
