/*
 * Loads staff accounts, roles and audit events in a polling loop and turns them into display rows.
 * The current tab steers everything: fetch() takes its permission and path from it, and apply()
 * uses it to choose which list to replace. Each list is optional, so a list not loaded or dropped
 * after a failure stays distinct from one loaded empty, and placeholder() words the two
 * differently. Switching tabs therefore has to stop the running load before a new one starts.
 */
#include "StaffUsers.h"

#include "JsonRead.h"
#include "LocaleFormat.h"
#include "StaffSession.h"

namespace {

QString pathWord(StaffUsers::Tab tab)
{
    switch (tab) {
    case StaffUsers::Tab::Accounts: return QStringLiteral("users");
    case StaffUsers::Tab::Roles: return QStringLiteral("roles");
    case StaffUsers::Tab::Audit: return QStringLiteral("audit");
    }
    return QString();
}

} // namespace

std::optional<StaffAccount> StaffAccount::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    // The values fill the struct by position, so their order must follow its declaration; swapping
    // two texts would still compile.
    return StaffAccount{f.text(QLatin1String("id")), f.text(QLatin1String("username")), f.text(QLatin1String("email")),
                        JsonRead::texts(f.array(QLatin1String("roles"))), f.text(QLatin1String("status"))};
}

std::optional<StaffRole> StaffRole::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    // The level stays optional, so a role without one can be told apart from level 0.
    return StaffRole{f.text(QLatin1String("id")), f.text(QLatin1String("name")), f.number(QLatin1String("level")),
                     JsonRead::texts(f.array(QLatin1String("permissions")))};
}

std::optional<StaffAuditEvent> StaffAuditEvent::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    return StaffAuditEvent{f.text(QLatin1String("id")), f.timestamp(QLatin1String("created_at")),
                           f.optionalText(QLatin1String("actor")), f.text(QLatin1String("action"))};
}

StaffUsers::StaffUsers(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    const PolledLoad::Loop loop{PeriodMs, PeriodicRefresh::Overlap::StartRegardless, PeriodicRefresh::Leaving::Cancel};
    m_load = new PolledLoad(
        context.clock,
        [this](PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done) { fetch(run, std::move(done)); },
        PolledLoad::droppingOnFailure(loop, [this](const QJsonValue &body) { return apply(body); },
                                      [this] {
                                          // All three lists go, not just the current tab's, so
                                          // returning to another tab after a failure does not show
                                          // its old data.
                                          m_accounts.reset();
                                          m_roles.reset();
                                          m_events.reset();
                                      }),
        this);
    // The error is copied rather than read from the load on demand, which lets setTab() clear it
    // on its own.
    connect(m_load, &PolledLoad::changed, this, [this] {
        m_errorText = m_load->errorText();
        Q_EMIT changed();
    });
    // Started last, once the signal is connected and the callbacks are in place.
    m_load->start();
}

QString StaffUsers::permissionOf(Tab tab)
{
    switch (tab) {
    case Tab::Accounts: return QStringLiteral("users.read");
    case Tab::Roles: return QStringLiteral("roles.manage");
    case Tab::Audit: return QStringLiteral("audit.read");
    }
    return QString();
}

void StaffUsers::setTab(Tab tab)
{
    // Choosing the current tab again neither restarts the load nor emits changed().
    if (tab == m_tab)
        return;
    m_tab = tab;
    // A new cycle: the error goes, and a load still running for the old tab is dropped.
    m_load->stop();
    m_errorText.clear();
    Q_EMIT changed();
    // m_tab is already the new tab, as fetch() needs. The stop above matters because apply() goes
    // by the current tab: a late roles reply would otherwise be searched for accounts.
    m_load->start();
}

void StaffUsers::fetch(PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done)
{
    // Without the tab's right the server is not asked at all.
    if (!m_context.session.hasPermission(permissionOf(m_tab))) {
        // Refusal is reported as a failed result through the same callback as a real reply. The
        // permission is checked on each fetch, so a change in rights counts from the next load.
        done(ApiResult{Failure::check(tr("Access denied")), {}, false});
        return;
    }
    ApiRequest request;
    // The accounts tab gives /staff/users.
    request.path = QStringLiteral("/staff/") + pathWord(m_tab);
    request.token = m_context.session.token();
    request.timeoutMs = TimeoutMs;
    request.rule = FailureRule::prefixed(tr("HTTP "));
    run.send(m_context.api, request, this, std::move(done));
}

bool StaffUsers::apply(const QJsonValue &body)
{
    // A body that is not an object is rejected before any list is touched.
    if (!body.isObject())
        return false;
    const JsonRead::Fields fields(body);
    switch (m_tab) {
    case Tab::Accounts:
        m_accounts = JsonRead::records<StaffAccount>(fields.array(QLatin1String("users")));
        break;
    case Tab::Roles:
        m_roles = JsonRead::records<StaffRole>(fields.array(QLatin1String("roles")));
        break;
    case Tab::Audit:
        // The key differs from the tab's path word: the audit path answers with events.
        m_events = JsonRead::records<StaffAuditEvent>(fields.array(QLatin1String("events")));
        break;
    }
    return true;
}

QList<StaffUsers::AccountRow> StaffUsers::accounts() const
{
    QList<AccountRow> rows;
    for (const StaffAccount &account : m_accounts.value_or(QList<StaffAccount>())) {
        // Roles are joined first and then upper-cased by the locale's rules: admin and support
        // become "ADMIN, SUPPORT".
        rows.append({account.id, account.username, account.email,
                     m_context.locale.toUpper(account.roles.join(QStringLiteral(", "))), account.status});
    }
    return rows;
}

QList<StaffUsers::Line> StaffUsers::roles() const
{
    QList<Line> lines;
    for (const StaffRole &role : m_roles.value_or(QList<StaffRole>())) {
        // Tests whether a level is present, not its value, so 0 is shown as 0 and only a missing
        // level becomes a dash. The format gives up to 15 significant digits without trailing
        // zeros: 2.50 shows as 2.5 with the locale's decimal sign.
        const QString level = role.level ? m_context.locale.toString(*role.level, 'g', 15) : QStringLiteral("—");
        lines.append({role.id, m_context.locale.toUpper(role.name),
                      tr("Level ") + level + QStringLiteral(" · ") + role.permissions.join(QStringLiteral(", "))});
    }
    return lines;
}

QList<StaffUsers::Line> StaffUsers::events() const
{
    QList<Line> lines;
    for (const StaffAuditEvent &event : m_events.value_or(QList<StaffAuditEvent>())) {
        // The title stays empty and the whole event goes into the text; an event without an actor
        // gets the fallback wording.
        lines.append({event.id, QString(),
                      LocaleFormat::dateTime(event.createdAt, m_context.locale) + QStringLiteral(" · ")
                          + event.actor.value_or(tr("Deleted / unknown account")) + QStringLiteral(" · ")
                          + event.action});
    }
    return lines;
}

QString StaffUsers::placeholder() const
{
    switch (m_tab) {
    case Tab::Accounts:
        if (!m_accounts)
            return tr("Unavailable");
        return m_accounts->isEmpty() ? tr("No staff accounts") : QString();
    case Tab::Roles:
        // A loaded but empty role list gives no text, unlike the other two tabs.
        return m_roles ? QString() : tr("Unavailable");
    case Tab::Audit:
        if (!m_events)
            return tr("Unavailable");
        return m_events->isEmpty() ? tr("No events") : QString();
    }
    return QString();
}
