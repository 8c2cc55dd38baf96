#pragma once

#include "PolledValue.h"
#include "ViewContext.h"

#include <QDateTime>
#include <QObject>

#include <optional>

struct StaffAccount
{
    QString id;
    QString username;
    QString email;
    QStringList roles;
    QString status;

    static std::optional<StaffAccount> read(const QJsonValue &value);
};

struct StaffRole
{
    QString id;
    QString name;
    std::optional<double> level;
    QStringList permissions;

    static std::optional<StaffRole> read(const QJsonValue &value);
};

struct StaffAuditEvent
{
    QString id;
    std::optional<QDateTime> createdAt;
    std::optional<QString> actor;
    QString action;

    static std::optional<StaffAuditEvent> read(const QJsonValue &value);
};

// The Users page: three read-only tabs, each loaded only with its own permission. Any
// failure makes all three lists unavailable; a tab keeps its list while another is shown.
class StaffUsers : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 10000;
    static constexpr int TimeoutMs = 10000;

    enum class Tab { Accounts, Roles, Audit };

    struct AccountRow
    {
        QString id;
        QString username;
        QString email;
        QString roles;    // joined and upper-cased
        QString status;
        bool operator==(const AccountRow &) const = default;
    };
    struct Line
    {
        QString id;
        QString title;    // emphasised part; empty for audit lines
        QString text;
        bool operator==(const Line &) const = default;
    };

    StaffUsers(const ViewContext &context, QObject *parent = nullptr);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QString errorText() const { return m_errorText; }

    QList<AccountRow> accounts() const;
    QList<Line> roles() const;
    QList<Line> events() const;
    // "Unavailable", "No staff accounts", "No events" or nothing, under the current tab.
    QString placeholder() const;

    static QString permissionOf(Tab tab);

Q_SIGNALS:
    void changed();

private:
    void fetch(PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done);
    bool apply(const QJsonValue &body);

    ViewContext m_context;
    Tab m_tab = Tab::Accounts;
    QString m_errorText;
    std::optional<QList<StaffAccount>> m_accounts;
    std::optional<QList<StaffRole>> m_roles;
    std::optional<QList<StaffAuditEvent>> m_events;
    PolledLoad *m_load;
};
