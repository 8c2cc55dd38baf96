#pragma once

#include <QWidget>

class ApiClient;
class Clock;
class InfrastructureView;
class MetricTile;
class Workspace;

// The first page: five metric cards, two activity panels and the infrastructure card.
class DashboardView : public QWidget
{
    Q_OBJECT
public:
    DashboardView(Workspace &workspace, ApiClient &api, Clock &clock, QWidget *parent = nullptr);

private:
    void render();

    Workspace &m_workspace;
    QList<MetricTile *> m_tiles;
    InfrastructureView *m_infrastructure;
};
