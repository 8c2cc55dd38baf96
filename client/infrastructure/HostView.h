#pragma once

#include "HostOverview.h"

#include <QWidget>

class AlertLine;
class FileBrowserView;
class HostLogPanel;
class MetricTile;
class QLabel;
class QPushButton;
class QTableWidget;
class StatusBadge;

// The host view, "Tarnhol Core": the loading panel until a status arrives, then the head
// panel, figure tiles, network line, tabs, services with their actions, the backup panel,
// the host's files and the log panel.
class HostView : public QWidget
{
    Q_OBJECT
public:
    explicit HostView(const ViewContext &context, QWidget *parent = nullptr);

    HostOverview &overview() const { return *m_overview; }

private:
    QWidget *loadingPanel();
    QWidget *headPanel();
    QWidget *tabRow();
    QWidget *servicesPanel();
    QWidget *backupPanel();
    void render();
    void renderServices();
    void renderFiles();

    ViewContext m_context;
    HostOverview *m_overview;
    QWidget *m_loadingPanel = nullptr;
    AlertLine *m_loadingError = nullptr;
    QLabel *m_loadingLine = nullptr;
    QWidget *m_content;
    class QScrollArea *m_scroll = nullptr;
    QLabel *m_hostname = nullptr;
    StatusBadge *m_badge = nullptr;
    AlertLine *m_error;
    QList<MetricTile *> m_tiles;
    QLabel *m_network = nullptr;
    QPushButton *m_servicesTab = nullptr;
    QPushButton *m_logsTab = nullptr;
    QPushButton *m_filesTab = nullptr;
    QWidget *m_servicesArea = nullptr;
    QTableWidget *m_services = nullptr;
    QList<HostOverview::ServiceRow> m_shownServices;
    AlertLine *m_message = nullptr;
    QLabel *m_backupLine = nullptr;
    QLabel *m_backupName = nullptr;
    QPushButton *m_createBackup = nullptr;
    QWidget *m_filesPlace = nullptr;
    FileBrowserView *m_files = nullptr;
    HostLogPanel *m_logPanel = nullptr;
};
