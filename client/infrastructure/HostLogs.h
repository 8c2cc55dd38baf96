#pragma once

#include "HostStatusRecord.h"
#include "PolledValue.h"
#include "ViewContext.h"

#include <QObject>

// The host view's log panel: incidents of the last day, or one service's recent log, polled
// while the panel is shown; its state lives as long as the host view.
class HostLogs : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 5000;

    struct Choice
    {
        QString id;      // empty: all recent incidents
        QString name;
        bool operator==(const Choice &) const = default;
    };

    HostLogs(const ViewContext &context, QObject *parent = nullptr);

    // What the host view decides: whether logs may be read, whether the "Logs" tab is chosen,
    // and the shown panel at all (the "Services" or "Logs" tab).
    void follow(bool canReadLogs, bool logsTab, bool shown, const QList<HostService> &services);
    void choose(const QString &serviceId);

    bool isShown() const { return m_shown; }
    bool onLogsTab() const { return m_logsTab; }
    QString chosen() const { return m_chosen; }
    QList<Choice> choices() const;
    // The path read now, relative to the API base.
    QString currentPath() const;
    QString errorText() const { return m_load->errorText(); }
    bool showsLoading() const;
    bool showsEmpty() const;
    QString text() const;
    static QString lineText(const HostLogEntry &entry, const QLocale &locale);

Q_SIGNALS:
    void changed();

private:
    void restart();

    ViewContext m_context;
    PolledLoad *m_load;
    bool m_shown = false;
    bool m_logsTab = false;
    QList<HostService> m_services;
    QString m_chosen;
    QString m_requestedPath;
    std::optional<QString> m_outcomePath;
    QList<HostLogEntry> m_entries;
};
