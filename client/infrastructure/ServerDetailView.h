/*
 * Declares the page widget of one game server, which owns its ServerDetail and redraws itself from
 * it. The code around the page reaches that state through detail() and learns from allServers()
 * that the user wants to leave; the page does not close itself.
 */
#pragma once

#include "KeyedWidgetList.h"
#include "MetricTile.h"
#include "ServerDetail.h"
#include "ViewContext.h"

#include <memory>

#include <QWidget>

class AlertLine;
class QAbstractButton;
class CardGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StatusBadge;

// One server: head panel, figure tiles, "Server view" tabs and the main area.
class ServerDetailView : public QWidget
{
    Q_OBJECT
public:
    ServerDetailView(const ViewContext &context, const QString &id, QWidget *parent = nullptr);

    ServerDetail &detail() const { return *m_detail; }
    QAbstractButton *allServersButton() const;

Q_SIGNALS:
    void allServers();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *headPanel();
    QWidget *tabs();
    QWidget *buildMainArea();
    void render();
    void renderTiles();
    bool isNarrow() const;
    void followWindowWidth();

    ServerDetail *m_detail;
    AlertLine *m_error;
    QLabel *m_loading;
    QPushButton *m_allServers = nullptr;
    QWidget *m_content;
    QWidget *m_head = nullptr;
    QLabel *m_kind = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_address = nullptr;
    StatusBadge *m_badge = nullptr;
    CardGridLayout *m_tiles = nullptr;
    std::unique_ptr<KeyedWidgetList<ServerDetail::FigureTile, MetricTile>> m_tileWidgets;
    QWidget *m_tabs = nullptr;
    QPushButton *m_consoleTab = nullptr;
    QPushButton *m_filesTab = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_mainArea = nullptr;
    // What the main area was built for: it is built afresh when either changes.
    int m_mainAreaKind = -1;
    // -1 matches no real value, as both the MainArea values and the detail's generation start at
    // 0.
    int m_mainAreaGeneration = -1;
    // Lies inside m_mainArea, as does m_files below. Each is set only while its own kind of area
    // is up and must be cleared when the area is deleted.
    class QBoxLayout *m_columns = nullptr;
    class FileBrowserView *m_files = nullptr;
};
