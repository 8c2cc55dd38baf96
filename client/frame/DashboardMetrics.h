#pragma once

#include <QCoreApplication>
#include <QList>
#include <QLocale>
#include <QString>

class LiveStatus;

struct MetricCardInfo
{
    QString label;
    QString icon;
    QString value;
    QString note;
};

// The dashboard's five metric cards, derived from the live status.
class DashboardMetrics
{
    Q_DECLARE_TR_FUNCTIONS(DashboardMetrics)
public:
    static QList<MetricCardInfo> cards(const LiveStatus &status, const QLocale &locale);
};
