/*
 * Loads the notification list on a repeating timer and holds it for the widgets that show it. Each
 * load passes through apply(), which swaps in the new list, and then through the load's changed
 * signal, which copies the error text and is passed on as this class's own changed. Marking as
 * read is a separate request that edits the held list directly. Both paths write the same
 * m_errorText, so the later one to finish decides what is shown.
 */
#include "Notices.h"

#include "JsonRead.h"
#include "PolledValue.h"
#include "StaffSession.h"

#include <QJsonArray>
#include <QJsonObject>

Notices::Notices(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    PolledLoad::Rules rules;
    // A restart cancels the load in flight; with the time-out below the period, none overlap.
    rules.loop = {PeriodMs, PeriodicRefresh::Overlap::StartRegardless, PeriodicRefresh::Leaving::Cancel};
    rules.onFailure = PolledLoad::OnFailure::KeepData;
    rules.failureText = [](const Failure &) { return tr("Notifications could not be loaded."); };
    rules.apply = [this](const QJsonValue &body) { return apply(body); };
    m_load = new PolledLoad(
        m_context.clock,
        [this] {
            ApiRequest request;
            request.path = QStringLiteral("/communication?notices=1");
            request.token = m_context.session.token();
            request.timeoutMs = TimeoutMs;
            return request;
        },
        m_context.api, rules, this);
    // Replaces the whole error text, so a failure reported by markAllRead() lasts only until the
    // next change of the load.
    connect(m_load, &PolledLoad::changed, this, [this] {
        m_errorText = m_load->errorText();
        Q_EMIT changed();
    });
    m_load->start();
}

// Returns false and leaves the held list alone if "notices" is not an array. The new list is built
// aside and moved in at the end, so readers see either the old list or the complete new one.
bool Notices::apply(const QJsonValue &body)
{
    const QJsonValue list = body.toObject().value(QLatin1String("notices"));
    if (!list.isArray())
        return false;
    QList<Notice> notices;
    for (const QJsonValue &value : list.toArray()) {
        const JsonRead::Fields fields(value);
        notices.append({fields.value(QLatin1String("id")), fields.text(QLatin1String("text")),
                        fields.flag(QLatin1String("read"))});
    }
    m_notices = std::move(notices);
    return true;
}

int Notices::unreadCount() const
{
    return int(std::count_if(m_notices.begin(), m_notices.end(), [](const Notice &notice) { return !notice.read; }));
}

// Takes the first unread entry in the order the server sent, so it relies on the list arriving
// newest first.
QString Notices::newestUnread() const
{
    for (const Notice &notice : m_notices) {
        if (!notice.read)
            return notice.text;
    }
    return QString();
}

void Notices::openDialog()
{
    m_dialogOpen = true;
    // Starts a load now instead of waiting up to 15 seconds for the next one.
    m_load->start();
    Q_EMIT changed();
}

void Notices::closeDialog()
{
    m_dialogOpen = false;
    m_load->start();
    Q_EMIT changed();
}

void Notices::markAllRead()
{
    ApiRequest request;
    request.path = QStringLiteral("/communication");
    request.token = m_context.session.token();
    request.body = QJsonObject{{QStringLiteral("action"), QStringLiteral("read")}};
    request.timeoutMs = TimeoutMs;
    // Only success or failure matters here; the callback does not use the body.
    request.readsAnswer = false;
    m_context.api.send(request, this, [this](const ApiResult &result) {
        if (!result.ok()) {
            m_errorText = tr("Notifications could not be marked as read.");
        } else {
            // Marked locally on success, so the unread count falls at once instead of at the next
            // load. On failure the flags stay as they were.
            for (Notice &notice : m_notices)
                notice.read = true;
            m_errorText.clear();
        }
        Q_EMIT changed();
    });
}
