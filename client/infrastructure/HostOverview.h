#pragma once

#include "FigureTrends.h"
#include "HostLogs.h"
#include "HostStatusRecord.h"
#include "PolledValue.h"
#include "ViewContext.h"

#include <QObject>

// The host view's logic: the host loop, the chosen tab, one operation at a time (service
// actions and backups), and everything the view shows, derived.
class HostOverview : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 5000;

    enum class Tab { Services, Logs, Files };

    struct Tile
    {
        QString label;
        QString value;
        QString icon;
        // The values seen since the view opened; empty for a figure without a trend.
        QList<FigureTrends::Point> trend;
        bool operator==(const Tile &) const = default;
    };

    struct ActionButton
    {
        QString action;   // "start", "stop", "restart"
        bool enabled = false;
        bool operator==(const ActionButton &) const = default;
    };

    struct ServiceRow
    {
        QString id;
        QString name;
        QString status;
        QString autostart;
        bool offersLogs = false;
        QList<ActionButton> actions;
        bool operator==(const ServiceRow &) const = default;
    };

    HostOverview(const ViewContext &context, QObject *parent = nullptr);

    HostLogs &logs() const { return *m_logs; }
    const std::optional<HostStatusRecord> &status() const { return m_status.value(); }
    QString hostError() const { return m_status.errorText(); }
    Tab tab() const { return m_tab; }
    bool offersLogsTab() const { return status() && status()->canReadLogs; }
    bool offersFilesTab() const { return status() && status()->canManage; }
    bool showsFiles() const { return m_tab == Tab::Files && offersFilesTab(); }
    QString operationMessage() const { return m_message; }
    bool isOperating() const { return m_operating; }

    // "Agent connected" (online style) or "Disconnected".
    QString badgeText() const;
    bool badgeOnline() const { return hostError().isEmpty(); }
    QList<Tile> tiles() const;
    QString networkText() const;
    QList<ServiceRow> services() const;
    QString backupLine() const;
    QString backupName() const;
    bool offersCreateBackup() const { return status() && status()->canManage; }
    bool canCreateBackup() const;

    void setTab(Tab tab);
    // A row's "Logs" button: that service in the log panel, on the "Logs" tab.
    void showLogsOf(const QString &serviceId);
    void act(const QString &serviceId, const QString &action);
    void requestBackup();

Q_SIGNALS:
    void changed();

private:
    void operate(const QString &subPath, const QJsonObject &body, const QString &success);
    void followLogs();
    void recordFigures();

    ViewContext m_context;
    PolledValue<HostStatusRecord> m_status;
    HostLogs *m_logs;
    Tab m_tab = Tab::Services;
    bool m_operating = false;
    QString m_message;
    FigureTrends m_trends;
};
