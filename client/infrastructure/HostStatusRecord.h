#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

struct HostService
{
    QString id;
    QString name;
    bool available = false;
    QString state;
    QString substate;
    QString autostart;
    bool manageable = false;
};

// The reply of GET /staff/infrastructure/host.
struct HostStatusRecord
{
    struct Metrics
    {
        QString hostname;
        std::optional<double> cpuPercent;
        double ramBytes = 0;
        double ramLimitBytes = 0;
        double diskBytes = 0;
        double diskLimitBytes = 0;
        qint64 uptimeSeconds = 0;
        std::optional<double> downloadBps;
        std::optional<double> uploadBps;
    };
    struct Backup
    {
        QString state;
        std::optional<QDateTime> time;
        QString name;
    };

    Metrics metrics;
    QList<HostService> services;
    std::optional<Backup> backup;
    bool canReadLogs = false;
    bool canManage = false;

    // Nothing when the body is not an object with metrics.
    static std::optional<HostStatusRecord> read(const QJsonValue &body);
};

// One line of a host log or incident reply.
struct HostLogEntry
{
    std::optional<QDateTime> time;
    QString unit;
    QString message;

    static std::optional<QList<HostLogEntry>> readEntries(const QJsonValue &body);
};

// The request rule of every call under "/staff/infrastructure/host": a refusal reads as the
// answer's `error`, else "Infrastructure agent unavailable".
class HostRequests
{
    Q_DECLARE_TR_FUNCTIONS(HostRequests)
public:
    static constexpr int TimeoutMs = 6000;
    static constexpr int OperationTimeoutMs = 7000;

    static QString path(const QString &subPath = QString());
    static struct ApiRequest request(const QString &subPath, const QString &token, int timeoutMs);
};
