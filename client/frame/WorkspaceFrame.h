#pragma once

#include "CommandPalette.h"
#include "PageTable.h"
#include "ShortcutMap.h"
#include "ViewContext.h"

#include <QPointer>
#include <QWidget>

class CommandPaletteView;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ShortcutsDialog;
class Sidebar;
class Workspace;

// The signed-in window: sidebar, header bar, page heading and area, footer, toast.
// Built at sign-in and destroyed at sign-out, with every page in it.
class WorkspaceFrame : public QWidget
{
    Q_OBJECT
public:
    explicit WorkspaceFrame(const ViewContext &context, QWidget *parent = nullptr);

    Workspace &workspace() const { return *m_workspace; }
    ShortcutMap &shortcuts() const { return *m_shortcuts; }
    QWidget *page() const { return m_page; }
    CommandPaletteView *palette() const;
    ShortcutsDialog *shortcutsDialog() const;
    // Opens what the palette offered: the page, the server's detail, the player's profile, the ticket.
    void open(const CommandPalette::Choice &choice);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape that no control inside had a use for.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusFirstControlOfPage();
    QWidget *header();
    QWidget *pageHeading();
    QWidget *footer();
    QWidget *buildPage(PageId page);
    void showPage();
    void render();
    void placeToast();
    ShortcutMap::Overlay overlay() const;
    void showOverlay(ShortcutMap::Overlay overlay);

    Workspace *m_workspace;
    Sidebar *m_sidebar;
    QLabel *m_breadcrumbPage = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_refresh = nullptr;
    QWidget *m_heading = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QVBoxLayout *m_pageArea = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_statusDot = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_toast = nullptr;
    ShortcutMap *m_shortcuts = nullptr;
    QPointer<CommandPaletteView> m_palette;
    QPointer<ShortcutsDialog> m_help;
    QPointer<QWidget> m_focusBeforeOverlay;
};
