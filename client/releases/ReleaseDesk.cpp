/*
 * Holds the state of the Releases page and turns user actions into API calls; views redraw on
 * changed(). load() fills the draft list and the server's enable flags, choose() copies one draft
 * into the selection and the form, and edits stay in the form until save(). Saving, publishing and
 * testing go through post(), which keeps m_busy set while the request runs, and their answers
 * return through applyReturned(). Whether an action is possible is worked out on demand from
 * readinessState(), where an empty text means ready.
 */
#include "ReleaseDesk.h"

#include "JsonRead.h"
#include "PlannedTime.h"
#include "Prompts.h"
#include "StaffSession.h"

#include <QJsonArray>

namespace {

// Shared with the API through the build configuration; sent only in `confirm`.
const QString LocalTestWord = QStringLiteral(KELDROWN_LOCAL_TEST_CONFIRM);
const QString NightlyTestWord = QStringLiteral(KELDROWN_NIGHTLY_TEST_CONFIRM);

// Values of the form's Mode field that steer save() and publish(). newDraftData() spells the
// nightly one out as its default, so the two literals have to stay equal.
const QString Manual = QStringLiteral("manual");
const QString Scheduled = QStringLiteral("scheduled");
const QString NightlyRestart = QStringLiteral("nightly-restart");

} // namespace

ReleaseDesk::ReleaseDesk(const ViewContext &context, const QString &query, int refreshCounter, QObject *parent)
    : QObject(parent), m_context(context), m_query(query), m_refreshCounter(refreshCounter)
{
    load();
}

void ReleaseDesk::setQuery(const QString &query)
{
    // Filtering runs on the loaded list in shownDrafts(), so a new query needs a redraw but no
    // request.
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT changed();
}

void ReleaseDesk::setRefreshCounter(int counter)
{
    // Any different value triggers a load, whether higher or lower; repeating the same one does
    // nothing.
    if (counter == m_refreshCounter)
        return;
    m_refreshCounter = counter;
    load();
}

// Replaces the list and the flags but leaves the selection and the form alone, so unsaved edits
// survive a refresh. While it runs, fieldsEnabled() is false and edits are refused.
void ReleaseDesk::load()
{
    // The handle is about to be overwritten, so the earlier load has to be cancelled while it can
    // still be reached.
    m_loadRequest.cancel();
    m_loading = true;
    m_testConfirmation = false;
    m_errorText.clear();
    Q_EMIT changed();

    ApiRequest request;
    request.path = QStringLiteral("/staff/releases");
    request.token = m_context.session.token();
    request.rule = FailureRule::prefixed(tr("API error "));
    m_loadRequest = m_context.api.send(request, this, [this](const ApiResult &result) {
        m_loading = false;
        if (!result.ok()) {
            m_errorText = result.failure->message;
        } else {
            const JsonRead::Fields fields(result.body);
            // Cleared only after a good answer: a failed load shows its error beside the previous
            // drafts and flags. Entries that ReleaseDraft::read() rejects are left out without
            // failing the rest.
            m_drafts.clear();
            for (const QJsonValue &value : fields.array(QLatin1String("drafts"))) {
                if (auto draft = ReleaseDraft::read(value))
                    m_drafts.append(std::move(*draft));
            }
            m_queueEnabled = fields.flag(QLatin1String("queueEnabled"));
            m_testEnabled = fields.flag(QLatin1String("testPublicationEnabled"));
            m_nightlyEnabled = fields.flag(QLatin1String("nightlyTestEnabled"));
        }
        Q_EMIT changed();
    });
}

// Matches regardless of case over version and title joined by a space, so "2 win" finds version
// "1.2" with title "Winter". An empty query is contained in every text and shows all drafts.
QList<ReleaseDraft> ReleaseDesk::shownDrafts() const
{
    const QString query = m_query.toLower();
    QList<ReleaseDraft> shown;
    for (const ReleaseDraft &draft : m_drafts) {
        const QString searched = ReleaseField::text(draft.data, ReleaseField::Version) + QLatin1Char(' ')
                                 + ReleaseField::text(draft.data, ReleaseField::Title);
        if (searched.toLower().contains(query))
            shown.append(draft);
    }
    return shown;
}

QString ReleaseDesk::entryLine(const ReleaseDraft &draft) const
{
    // The first state that applies wins. A draft with version "1.2", queue state "queued", nightly
    // state "succeeded" and mode "manual" gives "v1.2 · Publication queued · manual".
    QString state;
    if (!draft.queueState.isEmpty())
        state = tr("Publication ") + draft.queueState;
    else if (!draft.nightlyState.isEmpty())
        state = tr("Nightly ") + draft.nightlyState;
    else if (draft.testPublished)
        state = tr("Test published");
    else
        state = tr("Draft");
    return QStringLiteral("v") + ReleaseField::text(draft.data, ReleaseField::Version) + QStringLiteral(" · ") + state
           + QStringLiteral(" · ") + ReleaseField::text(draft.data, ReleaseField::Mode);
}

bool ReleaseDesk::isSelected(const ReleaseDraft &draft) const
{
    return m_selected && m_selected->id == draft.id;
}

QString ReleaseDesk::listText() const
{
    if (m_loading)
        return tr("Loading…");
    return shownDrafts().isEmpty() ? tr("No matching drafts.") : QString();
}

QString ReleaseDesk::editorHeading() const
{
    return m_selected ? tr("Edit release") : tr("New release");
}

// Without a selection the form is a new release, which is editable unless a load or an action is
// running.
bool ReleaseDesk::fieldsEnabled() const
{
    return !m_busy && !m_loading && !(m_selected && m_selected->isLocked());
}

QString ReleaseDesk::notificationCounter() const
{
    // The 300 repeats ReleaseField::limit() for this field; change both together. size() counts
    // UTF-16 units, as left() does in setField(), so an emoji outside the basic plane counts as
    // two.
    return QString::number(formText(ReleaseField::Notification).size()) + QStringLiteral("/300");
}

ReleaseReadiness::State ReleaseDesk::readinessState() const
{
    // The values are matched by position, so their order has to follow the declaration of
    // ReleaseReadiness::State.
    return {m_loading, m_busy, m_queueEnabled, m_testEnabled, m_nightlyEnabled, m_selected, m_changed, m_form};
}

bool ReleaseDesk::publicationReady() const
{
    return ReleaseReadiness::publicationReady(readinessState());
}

QString ReleaseDesk::publicationButtonText() const
{
    return formText(ReleaseField::Mode) == Manual ? tr("Publish News now") : tr("Queue News publication");
}

bool ReleaseDesk::publicationEnabled() const
{
    // The selection is dereferenced without a check of its own: publicationReady() is evaluated
    // first and has to be false when nothing is selected.
    return publicationReady() && m_selected->queueState.isEmpty();
}

QString ReleaseDesk::publicationNote() const
{
    if (m_selected && !m_selected->queueState.isEmpty())
        return tr("Publication ") + m_selected->queueState;
    return tr("Client and server changes require the game deployment integration.");
}

QString ReleaseDesk::testText() const
{
    const QString text = ReleaseReadiness::testText(readinessState());
    return text.isEmpty() ? tr("Ready for local communication test.") : text;
}

bool ReleaseDesk::testButtonEnabled() const
{
    // The button stays disabled while its question is open, so the question cannot be opened
    // twice.
    return ReleaseReadiness::testText(readinessState()).isEmpty() && !m_testConfirmation;
}

bool ReleaseDesk::showsTestQuestion() const
{
    // Readiness is tested again here, so an open question disappears as soon as the state no
    // longer allows the test, without anyone clearing the flag.
    return m_testConfirmation && ReleaseReadiness::testText(readinessState()).isEmpty();
}

QString ReleaseDesk::nightlyNote() const
{
    const QString text = ReleaseReadiness::nightlyText(readinessState());
    if (!text.isEmpty())
        return text;
    // Reaching this line relies on nightlyText() returning a text whenever there is no selection.
    return m_selected->nightlyState == QLatin1String("queued") ? tr("Queued. Choose a simulation result.")
                                                              : tr("Ready to queue.");
}

bool ReleaseDesk::canQueueNightly() const
{
    return ReleaseReadiness::nightlyText(readinessState()).isEmpty() && m_selected->nightlyState.isEmpty();
}

bool ReleaseDesk::canSimulate() const
{
    // canQueueNightly() asks for an empty state and this for "queued", so the two are never true
    // together and the steps run in that order.
    return ReleaseReadiness::nightlyText(readinessState()).isEmpty()
           && m_selected->nightlyState == QLatin1String("queued");
}

// Takes the text made by ReleaseDraft::key(), not the bare id. A key that matches no loaded draft
// leaves the selection as it is.
void ReleaseDesk::select(const QString &key)
{
    for (const ReleaseDraft &draft : std::as_const(m_drafts)) {
        if (draft.key() == key) {
            choose(draft);
            return;
        }
    }
}

void ReleaseDesk::newDraft()
{
    choose(std::nullopt);
}

// Switches the editor to a draft, or to a new one for nullopt. It does nothing while an action
// runs, because that action's answer will replace the selection. The draft is passed by value,
// since a reload may rebuild m_drafts before the prompt is answered.
void ReleaseDesk::choose(std::optional<ReleaseDraft> draft)
{
    if (m_busy)
        return;
    m_testConfirmation = false;
    const auto take = [this, draft] {
        m_selected = draft;
        m_form = draft ? draft->data : ReleaseField::newDraftData();
        // Sixteen characters of an ISO timestamp reach up to the minutes; seconds and zone are cut
        // off for the editor.
        m_plannedTime = ReleaseField::text(m_form, ReleaseField::ScheduledAt).left(16);
        m_changed = false;
        m_missing = Missing::None;
        m_errorText.clear();
        m_noticeText.clear();
        Q_EMIT changed();
    };
    if (!m_changed) {
        take();
        return;
    }
    // The test question was just closed above, and views have to learn of it now: answering no to
    // the prompt emits nothing further.
    Q_EMIT changed();
    m_context.prompts.confirm({tr("Releases"), tr("Discard unsaved changes?")}, this, [this, take](bool yes) {
        // An action may have started while the prompt was open, so m_busy is checked a second
        // time.
        if (yes && !m_busy)
            take();
    });
}

void ReleaseDesk::setField(QLatin1String name, const QString &value)
{
    if (!fieldsEnabled())
        return;
    const int limit = ReleaseField::limit(name);
    // A limit of 0 means unlimited and has to be told apart, as left(0) would empty fields such as
    // Mode. A version of 30 characters is cut to 26.
    m_form.insert(name, limit > 0 ? value.left(limit) : value);
    m_changed = true;
    m_noticeText.clear();
    m_testConfirmation = false;
    Q_EMIT changed();
}

void ReleaseDesk::setPlannedTime(const QString &text)
{
    if (!fieldsEnabled())
        return;
    m_plannedTime = text;
    m_changed = true;
    Q_EMIT changed();
}

// Common path of all the actions: it marks the desk busy, clears old messages and sends. done()
// runs only for an answer whose "draft" is an object; otherwise an error text is set. changed()
// comes after done(), so views see the new selection, form and notice in one redraw.
void ReleaseDesk::post(const QJsonObject &body, std::function<void(const QJsonObject &answer)> done)
{
    m_busy = true;
    m_errorText.clear();
    m_noticeText.clear();
    Q_EMIT changed();
    ApiRequest request;
    request.path = QStringLiteral("/staff/releases");
    request.token = m_context.session.token();
    request.body = body;
    request.timeoutMs = ActionTimeoutMs;
    request.rule = FailureRule::prefixed(tr("API error "), FailureRule::Body::ErrorParsedFirst);
    m_context.api.send(request, this, [this, done = std::move(done)](const ApiResult &result) {
        m_busy = false;
        if (!result.ok())
            m_errorText = result.failure->message;
        else if (!result.body.isObject() || !result.body.toObject().value(QLatin1String("draft")).isObject())
            m_errorText = tr("The API server sent an answer that could not be read.");
        else
            done(result.body.toObject());
        Q_EMIT changed();
    });
}

// Returns nullopt when the draft has no usable id, and selection and list then stay untouched.
// Callers set their form and notice only when they get a draft back.
std::optional<ReleaseDraft> ReleaseDesk::applyReturned(const QJsonObject &answer, bool toTop)
{
    std::optional<ReleaseDraft> returned = ReleaseDraft::read(answer.value(QLatin1String("draft")));
    if (!returned)
        return std::nullopt;
    m_selected = returned;
    const auto same = [&](const ReleaseDraft &draft) { return draft.id == returned->id; };
    // A first save returns a draft that is not in the list yet, so removing and prepending covers
    // both new and existing ones. The other actions keep the entry's place, and replace_if() adds
    // nothing if the entry is gone.
    if (toTop) {
        m_drafts.removeIf(same);
        m_drafts.prepend(*returned);
    } else {
        std::replace_if(m_drafts.begin(), m_drafts.end(), same, *returned);
    }
    return returned;
}

// Needs a selection; callers check m_selected first. Id and revision go back as the JSON values
// that were received, with no conversion to text or number.
QJsonObject ReleaseDesk::actionBody(const QString &action) const
{
    return {{QStringLiteral("action"), action},
            {QStringLiteral("id"), m_selected->id},
            {QStringLiteral("revision"), m_selected->revision}};
}

void ReleaseDesk::save()
{
    if (m_busy || !fieldsEnabled())
        return;
    const bool scheduled = formText(ReleaseField::Mode) == Scheduled;
    const std::optional<QString> planned = PlannedTime::toApi(m_plannedTime, QTimeZone::utc());
    // Only the first gap is reported, in the order version, title, planned time. An unreadable
    // time matters only in scheduled mode.
    m_missing = formText(ReleaseField::Version).isEmpty() ? Missing::Version
                : formText(ReleaseField::Title).isEmpty() ? Missing::Title
                : scheduled && !planned                   ? Missing::PlannedTime
                                                          : Missing::None;
    if (m_missing != Missing::None) {
        Q_EMIT changed();
        return;
    }
    m_testConfirmation = false;
    QJsonObject data = m_form;
    // Dereferencing planned is covered by the check above: scheduled mode without a valid time has
    // already returned. In the other modes a time still standing in the editor is sent as null.
    data.insert(ReleaseField::ScheduledAt, scheduled ? QJsonValue(*planned) : QJsonValue(QJsonValue::Null));
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("save")}, {QStringLiteral("data"), data}};
    // A new release has neither id nor revision to send; applyReturned() later selects the draft
    // that the answer brings.
    if (m_selected) {
        body.insert(QStringLiteral("id"), m_selected->id);
        body.insert(QStringLiteral("revision"), m_selected->revision);
    }
    post(body, [this](const QJsonObject &answer) {
        if (const auto saved = applyReturned(answer, true)) {
            m_form = saved->data;
            m_changed = false;
            m_noticeText = tr("Draft saved. Nothing has been published.");
        }
    });
}

// The request carries just id and revision, not the form, so unsaved changes block it: otherwise
// the user would see one text and publish another.
void ReleaseDesk::publish()
{
    if (!m_selected || m_busy || m_changed || !publicationEnabled())
        return;
    // Fixed before the prompt and captured by it, so the action sent is the one the question
    // described.
    const bool now = formText(ReleaseField::Mode) == Manual;
    const QString question = now ? tr("Publish this News article and send notifications to active players?")
                             : formText(ReleaseField::Mode) == NightlyRestart
                                 ? tr("Queue this News article for the verified nightly restart?")
                                 : tr("Queue this News article for publication at the saved time?");
    m_context.prompts.confirm({tr("Releases"), question}, this, [this, now](bool yes) {
        // The prompt is answered later, and selection, busy state and form may have changed by
        // then.
        if (!yes || !m_selected || m_busy || m_changed)
            return;
        post(actionBody(now ? QStringLiteral("release-now") : QStringLiteral("release-queue")),
             [this](const QJsonObject &answer) {
            if (const auto draft = applyReturned(answer, false))
                m_noticeText = tr("Publication status: ") + draft->queueState + tr(". Refresh to check the latest status.");
        });
    });
}

void ReleaseDesk::openTestConfirmation()
{
    if (!testButtonEnabled())
        return;
    m_testConfirmation = true;
    Q_EMIT changed();
}

void ReleaseDesk::cancelTestConfirmation()
{
    m_testConfirmation = false;
    Q_EMIT changed();
}

void ReleaseDesk::confirmTest()
{
    if (!m_selected || !showsTestQuestion())
        return;
    // Cleared only after showsTestQuestion() was consulted, since that depends on this flag. A
    // second confirmation then finds the question closed and returns.
    m_testConfirmation = false;
    QJsonObject body = actionBody(QStringLiteral("test-publish"));
    body.insert(QStringLiteral("confirm"), LocalTestWord);
    post(body, [this](const QJsonObject &answer) {
        if (const auto draft = applyReturned(answer, false)) {
            m_form = draft->data;
            m_noticeText = JsonRead::flag(answer.value(QLatin1String("alreadyPublished")))
                               ? tr("Test already published; no duplicate sent.")
                               : tr("Test News and in-app notification published. Game version unchanged.");
        }
    });
}

// Sets the returned draft's nightly state as the basis for simulate(), which is refused until that
// state reads "queued".
void ReleaseDesk::queueNightly()
{
    if (!m_selected || !canQueueNightly())
        return;
    m_testConfirmation = false;
    QJsonObject body = actionBody(QStringLiteral("nightly-queue"));
    body.insert(QStringLiteral("confirm"), NightlyTestWord);
    post(body, [this](const QJsonObject &answer) {
        if (const auto draft = applyReturned(answer, false)) {
            // The form is taken from the server's answer, so it matches the stored draft and can
            // be marked unchanged.
            m_form = draft->data;
            m_changed = false;
            m_noticeText = tr("Queued for a simulated nightly restart. Nothing published.");
        }
    });
}

void ReleaseDesk::simulate(Outcome outcome)
{
    if (!m_selected || !canSimulate())
        return;
    m_testConfirmation = false;
    QJsonObject body = actionBody(QStringLiteral("nightly-simulate"));
    body.insert(QStringLiteral("confirm"), NightlyTestWord);
    body.insert(QStringLiteral("outcome"), outcome == Outcome::Success ? QStringLiteral("success") : QStringLiteral("failure"));
    post(body, [this](const QJsonObject &answer) {
        const auto draft = applyReturned(answer, false);
        if (!draft)
            return;
        m_form = draft->data;
        m_changed = false;
        QStringList trace;
        // The steps are joined in the order received: "a" and "b" become "a → b", followed by the
        // sentence for the outcome. That sentence follows the nightly state in the answer, not the
        // outcome that was asked for.
        for (const QJsonValue &step : answer.value(QLatin1String("trace")).toArray())
            trace.append(step.toString());
        m_noticeText = trace.join(QStringLiteral(" → "))
                       + (draft->nightlyState == QLatin1String("succeeded")
                              ? tr(". [TEST] News and notice published. Game version unchanged.")
                              : tr(". No News or notification published."));
    });
}
