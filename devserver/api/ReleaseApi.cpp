/*
 * Manages release drafts and turns them into News articles and notifications for accounts that
 * hold the release permission. A draft is saved first and can then take one of three ways: real
 * publication, at once or queued; a local test; or a simulated nightly restart. The change method
 * finds the draft and compares its revision before any of these, while save does both itself
 * because a new draft has neither. The steps work on a copy of the draft, record their progress in
 * its state fields and store it at the end. Immediate output goes through announce.
 */
#include "ReleaseApi.h"

#include "auth/Permissions.h"
#include "common/Timestamp.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "simulation/NightlyRestart.h"
#include "storage/NewsStore.h"
#include "storage/NoticeStore.h"

#include <QJsonArray>
#include <QUuid>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// The local test publishes "[TEST] " in front of the News title and the notification;
// these limits leave room for it within the News limits.
constexpr qsizetype TestTitleLimit = 153;
constexpr qsizetype NightlyArticleLimit = 19900;
// With the seven characters of the test prefix, 293 comes to 300, the notification limit used when
// a draft is saved.
constexpr qsizetype NightlyNotificationLimit = 293;
// Seven characters with the trailing space. The title limit of 153 is built on that length (153 +
// 7 = 160), so a longer prefix needs lower limits.
const QString TestPrefix = QStringLiteral("[TEST] ");

const QStringList Modes{QStringLiteral("nightly-restart"), QStringLiteral("scheduled"), QStringLiteral("manual")};

// A state that was never set reaches the client as null instead of an empty string.
QJsonValue optionalText(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject draftJson(const ReleaseDraft &draft)
{
    return {
        {QStringLiteral("id"), draft.id},
        {QStringLiteral("revision"), draft.revision},
        {QStringLiteral("data"), draft.data},
        {QStringLiteral("testPublished"), draft.testPublished},
        {QStringLiteral("nightlyState"), optionalText(draft.nightlyState)},
        {QStringLiteral("queueState"), optionalText(draft.queueState)},
    };
}

// The draft is inserted last, so it replaces a member of the same name passed in by the caller.
ApiResponse answer(const ReleaseDraft &draft, QJsonObject members = {})
{
    members.insert(QStringLiteral("draft"), draftJson(draft));
    return ApiResponse::json(members);
}

ApiResponse conflict(const QString &message)
{
    return ApiResponse::error(Status::Conflict, message);
}

// Accepts an id as a number or as decimal text, so 12 and "12" name the same draft. Other text and
// other types give nothing, which the callers answer as a draft that was not found.
std::optional<qint64> idOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInteger();
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString field(const ReleaseDraft &draft, QLatin1StringView name)
{
    return draft.data.value(name).toString();
}

// Text made only of white space counts as blank.
bool blank(const ReleaseDraft &draft, QLatin1StringView name)
{
    return field(draft, name).trimmed().isEmpty();
}

// Why the draft's News part cannot go out; nothing when it can.
std::optional<QString> announcementGap(const ReleaseDraft &draft, qsizetype titleLimit, qsizetype articleLimit,
                                       qsizetype notificationLimit)
{
    // Blankness is judged on the trimmed text but length on the text as stored, so surrounding
    // spaces use up the limit. The size counts UTF-16 units, which makes one emoji count as two or
    // more.
    if (blank(draft, QLatin1StringView("newsTitle")) || field(draft, QLatin1StringView("newsTitle")).size() > titleLimit)
        return QStringLiteral("The News title needs 1 to %1 characters").arg(titleLimit);
    if (blank(draft, QLatin1StringView("newsBody")) || field(draft, QLatin1StringView("newsBody")).size() > articleLimit)
        return QStringLiteral("The News article needs 1 to %1 characters").arg(articleLimit);
    if (blank(draft, QLatin1StringView("notification"))
        || field(draft, QLatin1StringView("notification")).size() > notificationLimit)
        return QStringLiteral("The notification needs 1 to %1 characters").arg(notificationLimit);
    return std::nullopt;
}

// Asked by publish and testPublish, which bring out only the News part. Either kind of notes is
// enough to refuse the draft.
std::optional<QString> gameChanges(const ReleaseDraft &draft)
{
    if (!blank(draft, QLatin1StringView("clientNotes")) || !blank(draft, QLatin1StringView("serverNotes")))
        return QStringLiteral("Client and server changes require the game deployment integration");
    return std::nullopt;
}

// An exact comparison: upper and lower case and surrounding spaces matter.
bool confirmed(const ApiRequest &request, QLatin1StringView word)
{
    return request.body.value(QLatin1StringView("confirm")).toString() == word;
}

ApiResponse wrongConfirmation()
{
    return ApiResponse::error(Status::Forbidden, QStringLiteral("The confirmation word does not match"));
}

} // namespace

ReleaseApi::ReleaseApi(ReleaseStore &releases, NewsStore &news, NoticeStore &notices, Now now)
    : m_releases(releases)
    , m_news(news)
    , m_notices(notices)
    , m_now(std::move(now))
{
}

void ReleaseApi::addRoutes(Router &router)
{
    // Reading and changing need the same permission, so no account can see the drafts here without
    // also being able to act on them.
    const Access managers = Access::permission(Permission::ReleasesManage);
    router.add(Method::Get, QStringLiteral("/staff/releases"), managers,
               [this](const ApiRequest &r) { return list(r); });
    router.add(Method::Post, QStringLiteral("/staff/releases"), managers,
               [this](const ApiRequest &r) { return change(r); });
}

// The three flags are constants, not settings; they tell the client which functions to offer.
ApiResponse ReleaseApi::list(const ApiRequest &) const
{
    QJsonArray drafts;
    for (const ReleaseDraft &draft : m_releases.list())
        drafts.append(draftJson(draft));
    return ApiResponse::json({
        {QStringLiteral("drafts"), drafts},
        {QStringLiteral("queueEnabled"), true},
        {QStringLiteral("testPublicationEnabled"), true},
        {QStringLiteral("nightlyTestEnabled"), true},
    });
}

ApiResponse ReleaseApi::change(const ApiRequest &request)
{
    const QString action = request.body.value(QLatin1StringView("action")).toString();
    // Saving branches off before the lookup below, because a new draft has no id or revision yet.
    if (action == QLatin1String("save"))
        return save(request);
    const QStringList actions{QStringLiteral("release-now"), QStringLiteral("release-queue"),
                              QStringLiteral("test-publish"), QStringLiteral("nightly-queue"),
                              QStringLiteral("nightly-simulate")};
    // Checked before the lookup, so a misspelt action is reported as a bad request and not as a
    // missing draft.
    if (!actions.contains(action))
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown action: %1").arg(action));

    const std::optional<qint64> id = idOf(request.body.value(QLatin1StringView("id")));
    const std::optional<ReleaseDraft> draft = id ? m_releases.find(*id) : std::nullopt;
    if (!draft)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Release draft not found"));
    // Ties the step to the state the client last saw. If someone else has saved the draft in
    // between, the client must reload before it can publish text it has not read.
    if (!revisionMatches(request.body.value(QLatin1StringView("revision")), draft->revision))
        return conflict(QStringLiteral("The draft was changed meanwhile. Reload it first."));
    if (action == QLatin1String("release-now") || action == QLatin1String("release-queue"))
        return publish(request, *draft, action == QLatin1String("release-now"));
    if (action == QLatin1String("test-publish"))
        return testPublish(request, *draft);
    // Only the two nightly actions get this far, and they share one confirmation word. The local
    // test checks a different word in testPublish.
    if (!confirmed(request, QLatin1StringView(KELDROWN_NIGHTLY_TEST_CONFIRM)))
        return wrongConfirmation();
    if (action == QLatin1String("nightly-queue"))
        return nightlyQueue(*draft);
    return nightlySimulate(request, *draft);
}

ApiResponse ReleaseApi::save(const ApiRequest &request)
{
    const QJsonValue sent = request.body.value(QLatin1StringView("data"));
    if (!sent.isObject())
        return ApiResponse::error(Status::BadRequest, QStringLiteral("data must be an object"));
    QJsonObject data = sent.toObject();
    // The whole list of checks is evaluated before the loop starts; the client then gets the first
    // refusal in the order written here, so only one problem is reported at a time.
    for (const auto &refusal : {requireText(data, QLatin1StringView("version"), 26),
                                requireText(data, QLatin1StringView("title"), 160),
                                requireText(data, QLatin1StringView("clientNotes"), 20000, false),
                                requireText(data, QLatin1StringView("serverNotes"), 20000, false),
                                requireText(data, QLatin1StringView("newsTitle"), 160, false),
                                requireText(data, QLatin1StringView("newsBody"), 20000, false),
                                requireText(data, QLatin1StringView("notification"), 300, false),
                                requireChoice(data, QLatin1StringView("mode"), Modes)}) {
        if (refusal)
            return *refusal;
    }
    // The planned time is parsed and written back in the server's own format, so publish can later
    // read it with the same parser.
    if (data.value(QLatin1StringView("mode")).toString() == QLatin1String("scheduled")) {
        const QDateTime planned = parseIsoTimestamp(data.value(QLatin1StringView("scheduledAt")).toString());
        if (!planned.isValid())
            return ApiResponse::error(Status::BadRequest, QStringLiteral("A scheduled release needs scheduledAt"));
        data.insert(QStringLiteral("scheduledAt"), isoTimestamp(planned));
    } else {
        // Clears a time left over from an earlier mode. The local test relies on this, since it
        // accepts a manual draft only when scheduledAt is null.
        data.insert(QStringLiteral("scheduledAt"), QJsonValue::Null);
    }

    ReleaseDraft draft;
    // The presence of an id decides between changing a stored draft and creating a new one. An id
    // that is sent but matches nothing is an error and does not create a draft.
    if (request.body.contains(QLatin1StringView("id"))) {
        const std::optional<qint64> id = idOf(request.body.value(QLatin1StringView("id")));
        const std::optional<ReleaseDraft> stored = id ? m_releases.find(*id) : std::nullopt;
        if (!stored)
            return ApiResponse::error(Status::NotFound, QStringLiteral("Release draft not found"));
        if (!revisionMatches(request.body.value(QLatin1StringView("revision")), stored->revision))
            return conflict(QStringLiteral("The draft was changed meanwhile. Reload it and apply your changes again."));
        if (stored->locked())
            return conflict(QStringLiteral("This draft is locked. Create a new draft."));
        // Starting from the stored draft keeps its id, revision and progress fields; only the data
        // is exchanged below.
        draft = *stored;
    }
    draft.data = data;
    return answer(m_releases.save(draft, m_now()));
}

ApiResponse ReleaseApi::publish(const ApiRequest &request, ReleaseDraft draft, bool now)
{
    if (draft.locked())
        return conflict(QStringLiteral("This draft is locked. Create a new draft."));
    const QString mode = field(draft, QLatin1StringView("mode"));
    // The two sides must agree: "release-now" with a scheduled draft gives true != false and is
    // refused, and "release-queue" with a manual draft gives false != true and is refused too.
    // Past this point, a queued release is never manual.
    if (now != (mode == QLatin1String("manual")))
        return conflict(now ? QStringLiteral("Only a manual release is published now")
                            : QStringLiteral("A manual release is published now, not queued"));
    if (auto gap = gameChanges(draft))
        return conflict(*gap);
    // The numbers match those in save, so for a draft saved there this mainly catches News fields
    // that were left blank.
    if (auto gap = announcementGap(draft, 160, 20000, 300))
        return conflict(*gap);

    if (now) {
        announce(draft, QString(), request.account().username);
        draft.queueState = QStringLiteral("published");
    } else if (mode == QLatin1String("scheduled")) {
        // The News scheduler brings the article out at the planned time.
        NewsArticle article;
        // A fresh id makes this a new article; nothing links it back to the draft except the
        // history text.
        article.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        article.title = field(draft, QLatin1StringView("newsTitle"));
        article.body = field(draft, QLatin1StringView("newsBody"));
        article.kind = QStringLiteral("Announcement");
        // A scheduled article carries its planned time in date, whereas announce sets publishedAt
        // on one that is already out.
        article.status = QStringLiteral("Scheduled");
        article.date = parseIsoTimestamp(field(draft, QLatin1StringView("scheduledAt")));
        m_news.save(article, {}, request.account().username, QStringLiteral("queued by a release"), m_now());
        draft.queueState = QStringLiteral("scheduled");
    } else {
        // Nothing here performs the nightly restart; the announcement waits for it.
        draft.queueState = QStringLiteral("waiting for the nightly restart");
    }
    // The draft was passed by value, so the new queue state exists only in this copy until it is
    // stored here.
    return answer(m_releases.update(draft));
}

ApiResponse ReleaseApi::testPublish(const ApiRequest &request, ReleaseDraft draft)
{
    if (!confirmed(request, QLatin1StringView(KELDROWN_LOCAL_TEST_CONFIRM)))
        return wrongConfirmation();
    // Comes before the lock and mode checks, so a repeated request gets a normal answer with
    // alreadyPublished set to true and does not announce the test a second time.
    if (draft.testPublished)
        return answer(draft, {{QStringLiteral("alreadyPublished"), true}});
    if (draft.locked())
        return conflict(QStringLiteral("This draft is locked. Create a new draft."));
    // The time must be an explicit null, as save writes it for a manual draft; a missing member is
    // not null in Qt's JSON classes and would be refused.
    if (field(draft, QLatin1StringView("mode")) != QLatin1String("manual")
        || !draft.data.value(QLatin1StringView("scheduledAt")).isNull())
        return conflict(QStringLiteral("The local test needs a manual release"));
    if (auto gap = gameChanges(draft))
        return conflict(*gap);
    // A title of 153 characters just fits, as the prefix brings it to 160; one of 154 is refused
    // although save accepts it.
    if (auto gap = announcementGap(draft, TestTitleLimit, 20000, 300))
        return conflict(*gap);
    announce(draft, TestPrefix, request.account().username);
    // This flag is what stops the next request from announcing again, so it has to be stored
    // together with the answer below.
    draft.testPublished = true;
    return answer(m_releases.update(draft), {{QStringLiteral("alreadyPublished"), false}});
}

ApiResponse ReleaseApi::nightlyQueue(ReleaseDraft draft)
{
    if (draft.locked())
        return conflict(QStringLiteral("This draft is locked. Create a new draft."));
    if (field(draft, QLatin1StringView("mode")) != QLatin1String("nightly-restart"))
        return conflict(QStringLiteral("The nightly test needs a release at the nightly restart"));
    if (auto gap = announcementGap(draft, TestTitleLimit, NightlyArticleLimit, NightlyNotificationLimit))
        return conflict(*gap);
    draft.nightlyState = QStringLiteral("queued");
    // Replaces the whole trace, so steps from an earlier run do not mix with the new one.
    draft.nightlyTrace = {NightlyRestart::queuedStep()};
    return answer(m_releases.update(draft));
}

ApiResponse ReleaseApi::nightlySimulate(const ApiRequest &request, ReleaseDraft draft)
{
    const QString outcome = request.body.value(QLatin1StringView("outcome")).toString();
    if (outcome != QLatin1String("success") && outcome != QLatin1String("failure"))
        return ApiResponse::error(Status::BadRequest, QStringLiteral("outcome must be success or failure"));
    // A run uses up the queued state, whether it ends in success or failure. A second simulation
    // is therefore refused until the draft has been queued again.
    if (draft.nightlyState != QLatin1String("queued"))
        return conflict(QStringLiteral("Queue the nightly test first"));
    // The request chooses the outcome; the trace begun by nightlyQueue is handed to the run.
    const bool succeeded = NightlyRestart::run(
        outcome == QLatin1String("success") ? NightlyRestart::Outcome::Success : NightlyRestart::Outcome::Failure,
        draft.nightlyTrace);
    // A failed run sends nothing to players, but its state and trace are still stored below.
    if (succeeded)
        announce(draft, TestPrefix, request.account().username);
    draft.nightlyState = succeeded ? QStringLiteral("succeeded") : QStringLiteral("failed");
    const ReleaseDraft saved = m_releases.update(draft);
    return answer(saved, {{QStringLiteral("trace"), QJsonArray::fromStringList(saved.nightlyTrace)}});
}

void ReleaseApi::announce(const ReleaseDraft &draft, const QString &prefix, const QString &actor)
{
    // The clock is read once, so the article, its history entry and the notification all carry the
    // same time.
    const QDateTime now = m_now();
    NewsArticle article;
    // Each call creates a separate article and notifies every account, so the callers must make
    // sure that they announce a release only once.
    article.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The prefix is empty for a real release. The article body never gets it, so only the title
    // and the notification show that this is a test.
    article.title = prefix + field(draft, QLatin1StringView("newsTitle"));
    article.body = field(draft, QLatin1StringView("newsBody"));
    article.kind = QStringLiteral("Announcement");
    article.status = QStringLiteral("Published");
    article.publishedAt = now;
    m_news.save(article, {}, actor, QStringLiteral("published by release %1").arg(field(draft, QLatin1StringView("version"))),
                now);
    m_notices.sendToEveryAccount(prefix + field(draft, QLatin1StringView("notification")), now);
}

} // namespace devserver
