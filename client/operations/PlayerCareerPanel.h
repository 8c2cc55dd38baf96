#pragma once

#include "PlayerCareer.h"

#include <QWidget>

class AlertLine;
class MetricTile;
class QLabel;
class QPushButton;
class QStackedWidget;

// The Statistics tab: the career panel of one account with its own refresh and tabs.
class PlayerCareerPanel : public QWidget
{
    Q_OBJECT
public:
    PlayerCareerPanel(const ViewContext &context, const QString &accountId, const QString &name,
                      QWidget *parent = nullptr);

    PlayerCareer &career() const { return *m_career; }

private:
    void render();

    PlayerCareer *m_career;
    QLabel *m_heading;
    QLabel *m_caption;
    AlertLine *m_error;
    QList<QPushButton *> m_tabs;
    QStackedWidget *m_content;
    QList<MetricTile *> m_tiles;
};
