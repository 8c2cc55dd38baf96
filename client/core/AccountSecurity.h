#pragma once

#include "PolledValue.h"
#include "ViewContext.h"

#include <QDateTime>
#include <QObject>

#include <optional>

struct AccountSession
{
    QString id;
    QString deviceName;
    std::optional<QDateTime> createdAt;

    static std::optional<AccountSession> read(const QJsonValue &value);
};

struct SecurityEvent
{
    QString id;
    std::optional<QDateTime> createdAt;
    QString action;

    static std::optional<SecurityEvent> read(const QJsonValue &value);
};

// The signed-in account's own sessions and security history, refreshed together, and the
// ending of other sessions. Both lists become unavailable together on any failure.
class AccountSecurity : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 10000;
    static constexpr int TimeoutMs = 10000;
    // Sent in a session's place to end every session but this one.
    static inline const QString Others = QStringLiteral("others");

    // One session card as shown.
    struct SessionLine
    {
        QString id;
        QString device;
        QString detail;        // the opening time, " · ", "Current" or "Active"
        bool revocable = false;
        bool operator==(const SessionLine &) const = default;
    };

    AccountSecurity(const ViewContext &context, QObject *parent = nullptr);

    bool hasSessions() const { return m_sessions.has_value(); }
    bool hasEvents() const { return m_events.has_value(); }
    QList<SessionLine> sessionLines() const;
    QStringList eventLines() const;
    QString currentSessionId() const { return m_currentId; }
    QString errorText() const { return m_errorText; }
    bool isBusy() const { return m_busy; }
    bool canRevoke() const { return !m_busy; }
    bool canRevokeOthers() const;

    // Ends one session at once; ends every other one after a Yes.
    void revoke(const QString &sessionId);
    void revokeOthers();

Q_SIGNALS:
    void changed();

private:
    ApiRequest request(const QString &subPath, const QByteArray &method = QByteArray()) const;
    void fetch(PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done);
    bool apply(const QJsonValue &body);
    void loaded();
    void send(const QString &sessionId);

    ViewContext m_context;
    std::optional<QList<AccountSession>> m_sessions;
    std::optional<QList<SecurityEvent>> m_events;
    QString m_currentId;
    QString m_errorText;
    bool m_busy = false;
    bool m_awaitingRefresh = false;
    PolledLoad *m_load;
};
