#pragma once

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
namespace DashboardMetrics {

QList<MetricCardInfo> cards(const LiveStatus &status, const QLocale &locale);

} // namespace DashboardMetrics
