#pragma once

#include "PageTable.h"
#include "ViewContext.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *header();
    QWidget *pageHeading();
    QWidget *footer();
    QWidget *buildPage(PageId page);
    void showPage();
    void render();
    void placeToast();

    Workspace *m_workspace;
    Sidebar *m_sidebar;
    QLabel *m_breadcrumbPage = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_heading = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QVBoxLayout *m_pageArea = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_statusDot = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_toast = nullptr;
};
