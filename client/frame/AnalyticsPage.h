#pragma once

#include <QWidget>

// The "Analytics" page: one panel until live game data exists.
class AnalyticsPage : public QWidget
{
    Q_OBJECT
public:
    explicit AnalyticsPage(QWidget *parent = nullptr);
};
