/*
 * Builds the navigation column once, from the brand at the top to the version line at the bottom,
 * with one button for each page in the navigation. The state itself lives in Workspace: clicks
 * call into it, and render() copies the current page, badges, open menu and sign-out permission
 * back to the widgets. The constructor renders once; after that, render() has to be called
 * whenever this state changes. setCompact() adjusts only sizes and spacing.
 */
#include "Sidebar.h"

#include "ElidedLabel.h"
#include "Icons.h"
#include "NavButton.h"
#include "StyledButton.h"
#include "Theme.h"
#include "Workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text keeps a name containing something like "<b>" from being read as markup. Mouse events
// pass through, so a label inside the account button does not swallow its clicks.
QLabel *label(const QString &text, const QString &objectName)
{
    auto *result = new ElidedLabel(text);
    result->setTextFormat(Qt::PlainText);
    result->setObjectName(objectName);
    result->setAttribute(Qt::WA_TransparentForMouseEvents);
    return result;
}

// A two-line block: a strong line above a small muted one.
QWidget *twoLines(const QString &top, const QString &bottom, QLabel **bottomLabel = nullptr)
{
    auto *block = new QWidget;
    block->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(label(top, QStringLiteral("StrongText")));
    QLabel *second = label(bottom, QStringLiteral("SmallMuted"));
    layout->addWidget(second);
    // Callers that need the lower label afterwards, as accountButton() does for the roles, pass a
    // pointer; the others leave it null.
    if (bottomLabel)
        *bottomLabel = second;
    return block;
}

QLabel *iconLabel(const QString &name, int size, const QColor &colour)
{
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(name, size, colour, 2.0));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

} // namespace

Sidebar::Sidebar(Workspace &workspace, QWidget *parent)
    : QFrame(parent), m_workspace(workspace), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("Sidebar"));
    m_layout->setContentsMargins(10, 14, 10, 12);
    m_layout->setSpacing(4);
    m_layout->addWidget(brand());
    m_layout->addSpacing(10);
    m_layout->addWidget(workspaceBox());
    m_layout->addSpacing(12);
    m_layout->addWidget(label(tr("WORKSPACE"), QStringLiteral("SectionLabel")));

    for (const PageInfo &page : workspace.navigation()) {
        auto *button = new NavButton(page.id, page.name, page.icon);
        // The id is copied into the lambda because page refers to an entry of a temporary list
        // that is gone after the loop.
        connect(button, &QPushButton::clicked, &workspace, [&workspace, id = page.id] { workspace.navigate(id); });
        m_buttons.append(button);
        m_layout->addWidget(button);
    }
    m_layout->addStretch();

    // A single ampersand would mark a mnemonic key; the doubled one shows as "&".
    auto *help = styledButton(tr("Help && documentation"), QStringLiteral("SidebarLink"),
                              Icons::icon(QStringLiteral("help"), Theme::Muted));
    connect(help, &QPushButton::clicked, &workspace, &Workspace::showHelp);
    m_layout->addWidget(help);
    m_layout->addWidget(accountMenu());
    m_layout->addWidget(accountButton());
    m_layout->addWidget(label(tr("KELDROWN v%1").arg(QStringLiteral(KELDROWN_VERSION)), QStringLiteral("VersionLine")));
    // render() uses m_menu and m_signOut, which accountMenu() creates, so it can run only after
    // the menu has been built.
    render();
}

QWidget *Sidebar::brand()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(10);
    auto *image = new QLabel;
    image->setObjectName(QStringLiteral("BrandImage"));
    image->setFixedSize(36, 36);
    // The image is scaled to fit 72 pixels and marked with a ratio of 2, so it covers 72 / 2 = 36
    // logical pixels, the label's fixed size, and stays sharp on dense screens.
    QPixmap brandImage = Icons::brand().scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    brandImage.setDevicePixelRatio(2.0);
    image->setPixmap(brandImage);
    layout->addWidget(image);
    layout->addWidget(twoLines(tr("KELDROWN"), tr("Management console")), 1);
    return row;
}

QWidget *Sidebar::workspaceBox()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("WorkspaceBox"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 7, 6, 7);
    layout->setSpacing(8);
    auto *initial = new QLabel(QStringLiteral("V"));
    initial->setObjectName(QStringLiteral("WorkspaceInitial"));
    initial->setFixedSize(26, 26);
    initial->setAlignment(Qt::AlignCenter);
    layout->addWidget(initial);
    layout->addWidget(twoLines(tr("VELMORA"), tr("Development workspace")), 1);
    layout->addWidget(iconLabel(QStringLiteral("chevron-down"), 14, Theme::Muted));
    return box;
}

// The menu is an ordinary row of the column, placed just above the account button, so opening it
// takes up height there instead of floating over the window. It starts hidden, and render() shows
// it when Workspace says it is open.
QWidget *Sidebar::accountMenu()
{
    m_menu = new QFrame;
    m_menu->setObjectName(QStringLiteral("AccountMenu"));
    auto *layout = new QVBoxLayout(m_menu);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    auto *settings = styledButton(tr("Account settings"), QStringLiteral("MenuItem"),
                                  Icons::icon(QStringLiteral("gear"), Theme::Muted));
    m_signOut = styledButton(tr("Sign out"), QStringLiteral("MenuItem"), Icons::icon(QStringLiteral("sign-out"), Theme::Muted));
    layout->addWidget(settings);
    layout->addWidget(m_signOut);
    connect(settings, &QPushButton::clicked, &m_workspace, &Workspace::openAccountSettings);
    connect(m_signOut, &QPushButton::clicked, &m_workspace, &Workspace::signOut);
    m_menu->hide();
    return m_menu;
}

// Workspace offers only a toggle here, so the check comes first: toggling a closed menu would open
// it. The result tells the caller whether there was anything to close. Focus is moved while the
// menu is still open, because Qt passes focus on by itself once a focused widget is hidden.
bool Sidebar::closeAccountMenu()
{
    if (!m_workspace.isAccountMenuOpen())
        return false;
    // Focus goes back to the account button rather than on to whatever follows the menu.
    if (m_menu->isAncestorOf(QApplication::focusWidget()))
        m_accountButton->setFocus(Qt::OtherFocusReason);
    m_workspace.toggleAccountMenu();
    return true;
}

// Avatar, name and roles are read from Workspace once, at construction; render() does not touch
// them. The button must exist before closeAccountMenu() can hand the focus back to it.
QWidget *Sidebar::accountButton()
{
    // The account button shows its text through its own layout; its name is "Account".
    auto *button = styledButton(QString(), QStringLiteral("AccountButton"));
    m_accountButton = button;
    button->setAccessibleName(tr("Account"));
    // The button has no text of its own to give it height. The avatar and the margins need 6 + 30
    // + 6 = 42 pixels, which fits into 48.
    button->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(10);
    m_avatar = new QLabel(m_workspace.avatarText());
    m_avatar->setObjectName(QStringLiteral("Avatar"));
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar->setAccessibleName(m_avatar->text());
    m_avatar->setFixedSize(30, 30);
    m_avatar->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_avatar);
    QLabel *roles = nullptr;
    QWidget *lines = twoLines(m_workspace.accountName(), m_workspace.accountRoles(), &roles);
    roles->setAccessibleName(roles->text());
    layout->addWidget(lines, 1);
    layout->addWidget(iconLabel(QStringLiteral("chevron-up"), 14, Theme::Muted));
    connect(button, &QPushButton::clicked, &m_workspace, &Workspace::toggleAccountMenu);
    return button;
}

void Sidebar::render()
{
    const PageId page = m_workspace.page();
    // std::as_const keeps the loop from detaching the implicitly shared list, which would copy it
    // if it were shared.
    for (NavButton *button : std::as_const(m_buttons)) {
        button->setCurrent(button->page() == page);
        button->setBadge(m_workspace.badge(button->page()));
    }
    m_menu->setVisible(m_workspace.isAccountMenuOpen());
    m_signOut->setEnabled(m_workspace.canSignOut());
}

// The normal values repeat those of the constructor, so the two places must change together.
// Button heights are set only here: with 13 buttons, going from 36 to 32 saves 52 pixels, and the
// smaller margins save another 8.
void Sidebar::setCompact(bool compactHeight, bool narrow)
{
    setFixedWidth(narrow ? 195 : 224);
    m_layout->setSpacing(compactHeight ? 2 : 4);
    m_layout->setContentsMargins(10, compactHeight ? 10 : 14, 10, compactHeight ? 8 : 12);
    for (NavButton *button : std::as_const(m_buttons))
        button->setFixedHeight(compactHeight ? 32 : 36);
}

NavButton *Sidebar::button(PageId page) const
{
    for (NavButton *button : m_buttons) {
        if (button->page() == page)
            return button;
    }
    // A page without a navigation button, such as News, gives null, so callers have to check; the
    // shortcut labelling does.
    return nullptr;
}
