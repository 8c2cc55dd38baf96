#pragma once

#include <QWidget>

class InfrastructureView;
class MetricTile;
class Workspace;

// The first page: five metric cards, two activity panels and the infrastructure card.
class DashboardView : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardView(Workspace &workspace, QWidget *parent = nullptr);

private:
    void render();

    Workspace &m_workspace;
    QList<MetricTile *> m_tiles;
    InfrastructureView *m_infrastructure;
};
