#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace devserver {

// The host's simulated agent: its services with start, stop and restart that take time,
// backup runs that take time, and the services' logs with the incidents among them.
// Only tick() moves it, in simulated milliseconds.
class HostAgent
{
public:
    static constexpr qint64 TransitionMs = 2500;
    static constexpr qint64 BackupMs = 6000;
    static constexpr qint64 IncidentWindowMs = 24 * 3600 * 1000;
    static constexpr qsizetype LogLines = 200;

    struct Service
    {
        QString id;
        QString name;
        bool available = true;
        bool manageable = true;
        QString state;        // "active", "inactive", "activating", "deactivating"
        QString substate;     // "running", "dead", "start", "stop"
        QString autostart;    // "enabled", "disabled" or empty
    };

    struct LogLine
    {
        QDateTime time;
        QString unit;         // empty: written by the host itself
        QString message;
        bool incident = false;
    };

    struct Backup
    {
        QString state;        // "running", "succeeded"
        QDateTime time;       // when it began
        QString name;
    };

    explicit HostAgent(const QDateTime &origin);

    // Told the name of every backup that has finished.
    void setBackupListener(std::function<void(const QString &name)> listener);

    void tick(qint64 elapsedMs);
    QDateTime now() const { return m_origin.addMSecs(m_elapsedMs); }

    QList<Service> services() const;
    // Why not, in words for the user; nothing when the action was taken.
    std::optional<QString> act(const QString &unit, const QString &action);
    std::optional<QString> requestBackup();
    std::optional<Backup> lastBackup() const { return m_backup; }

    // Across every service, oldest first.
    QList<LogLine> incidents() const;
    // Nothing for a unit the host does not report on.
    std::optional<QList<LogLine>> log(const QString &unit) const;

private:
    struct Running
    {
        Service service;
        QString target;       // "active" or "inactive" while changing; then again "active" for a restart
        bool restart = false;
        qint64 remainingMs = 0;
        QList<LogLine> log;
    };

    Running *find(const QString &unit);
    void write(Running &service, const QString &message, bool incident = false);
    void settle(Running &service);

    QDateTime m_origin;
    qint64 m_elapsedMs = 0;
    QList<Running> m_services;
    std::optional<Backup> m_backup;
    qint64 m_backupRemainingMs = 0;
    std::function<void(const QString &)> m_backupListener;
};

} // namespace devserver
