/*
 * Holds the state of the News page and emits changed whenever a view should read it again. A
 * periodic load replaces the article list and the right to manage, while the draft is a separate
 * copy that polling leaves alone. Saving and archiving share one path: send the change, reload the
 * list, and only then end the saving state. Saving and reading a picture exclude each other
 * through isBusy. Whatever alters the expanded article, the draft or the list must call
 * followPictures before changed, so the views find the right pictures.
 */
#include "NewsFeed.h"

#include "BackgroundTask.h"
#include "JsonRead.h"
#include "LocaleFormat.h"
#include "NewsRequests.h"
#include "PeriodicRefresh.h"
#include "PlannedTime.h"
#include "Prompts.h"
#include "FileChooser.h"
#include "StaffSession.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Checked against the detected type, which also becomes the type in the data URL.
const QStringList PictureTypes{QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/webp")};

struct PictureRead
{
    // False by default, so returning an empty PictureRead reports a failure.
    bool ok = false;
    QString dataUrl;
};

} // namespace

NewsFeed::NewsFeed(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_pictures(new NewsPictureLoads(context, this))
{
    // Loads are never held back nor cancelled: the load number picks the answer that counts.
    m_refresh = new PeriodicRefresh(context.clock, PeriodMs, PeriodicRefresh::Overlap::StartRegardless,
                                    PeriodicRefresh::Leaving::LetFinish, [this](PeriodicRefresh::Run) { load(); }, this);
    // Pictures arrive independently of list loads, so their signal is passed on as the feed's own.
    connect(m_pictures, &NewsPictureLoads::changed, this, &NewsFeed::changed);
    m_refresh->start();
}

QStringList NewsFeed::kinds()
{
    return {QStringLiteral("News"), QStringLiteral("Changelog"), QStringLiteral("Announcement")};
}

// These are the values sent to the API and compared literally elsewhere, such as "Scheduled" in
// save, so they are not translated.
QStringList NewsFeed::statuses()
{
    return {QStringLiteral("Draft"), QStringLiteral("Published"), QStringLiteral("Scheduled"), QStringLiteral("Archived")};
}

QStringList NewsFeed::kindFilters()
{
    return QStringList{QStringLiteral("All")} + kinds();
}

// Each load takes the next number. If load 7 starts while 6 is pending, the answer to 6 is
// dropped, even if it comes in last.
void NewsFeed::load()
{
    const quint64 number = ++m_loadNumber;
    m_context.api.send(NewsRequests::request(QStringLiteral("/news"), m_context.session.token()), this,
                       [this, number](const ApiResult &result) {
        if (number != m_loadNumber)
            return;
        applyLoad(result);
    });
}

// Takes in the answer first, then runs the waiting step, then follows the pictures, so one changed
// signal shows the finished state. The waiting step runs after a failed load as well; otherwise
// saving would never end.
void NewsFeed::applyLoad(const ApiResult &result)
{
    m_loaded = true;
    std::optional<Failure> failure = result.failure;
    if (!failure && !result.body.isObject())
        failure = Failure{Failure::Kind::Malformed, tr("The API server sent an answer that could not be read."), 0};
    if (failure) {
        fail(*failure);
        m_articles.clear();
        // This hides the editor but keeps the draft, which shows again once a load succeeds.
        m_mayManage = false;
    } else {
        const JsonRead::Fields fields(result.body);
        m_articles.clear();
        for (const QJsonValue &value : fields.array(QLatin1String("articles"))) {
            // An entry that cannot be read is left out and the others still appear.
            if (auto article = NewsArticle::read(value))
                m_articles.append(std::move(*article));
        }
        m_mayManage = fields.flag(QLatin1String("manage"));
    }
    // The slot is emptied before the call, so the step runs once and not again on the next poll.
    if (auto next = std::exchange(m_afterLoad, {}))
        next();
    followPictures();
    Q_EMIT changed();
}

// There is one slot, and a second call would replace the first step. Callers of sendChange check
// m_saving, which prevents that.
void NewsFeed::loadThen(std::function<void()> next)
{
    m_afterLoad = std::move(next);
    m_refresh->start();
}

void NewsFeed::fail(const Failure &failure)
{
    m_errorText = failure.fullText();
}

void NewsFeed::followPictures()
{
    QList<NewsPictureLoads::Wanted> wanted;
    // The id may belong to an article that has left the list; find then returns nothing and no
    // picture is wanted.
    if (const auto expanded = find(m_expandedId); expanded && expanded->hasImage)
        wanted.append({expanded->id, expanded->updatedAt});
    // Pictures are kept by article id, so the article being edited is not added twice when it is
    // also expanded.
    if (isEditorShown() && editorShowsStoredPicture() && m_draft->id != m_expandedId)
        wanted.append({m_draft->id, m_draft->updatedAt});
    m_pictures->show(wanted);
}

// Returns a copy, which stays valid when a load replaces the list. An empty id means "none" and
// matches nothing.
std::optional<NewsArticle> NewsFeed::find(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (const NewsArticle &article : m_articles) {
        if (article.id == id)
            return article;
    }
    return std::nullopt;
}

QList<NewsArticle> NewsFeed::shownArticles() const
{
    const QString search = m_searchText.toLower();
    QList<NewsArticle> shown;
    for (const NewsArticle &article : m_articles) {
        if (m_kindFilter != QLatin1String("All") && article.kind != m_kindFilter)
            continue;
        // An empty search text is contained in everything, so it filters nothing out.
        if ((article.title + QLatin1Char(' ') + article.body).toLower().contains(search))
            shown.append(article);
    }
    return shown;
}

QString NewsFeed::headerText() const
{
    return m_mayManage ? tr("CENTRAL EDITOR · Core API") : tr("News · Read only");
}

// "Loading…" appears only before the first answer. Later an empty list, a failed load or a filter
// without matches all give "No articles".
QString NewsFeed::emptyText() const
{
    if (!shownArticles().isEmpty())
        return QString();
    return m_loaded ? tr("No articles") : tr("Loading…");
}

QString NewsFeed::timeText(const QDateTime &moment) const
{
    return LocaleFormat::dateTimeWithSeconds(moment, m_context.locale, m_context.timeZone);
}

// A manager sees, for example, "News · ★ · Published · " and the time; others do not get the
// status.
QString NewsFeed::cardLine(const NewsArticle &article) const
{
    QStringList parts{article.kind};
    if (article.featured)
        parts.append(QStringLiteral("★"));
    if (m_mayManage)
        parts.append(article.status);
    if (article.status == QLatin1String("Scheduled") && article.date)
        parts.append(timeText(*article.date));
    else if (article.publishedAt)
        parts.append(timeText(*article.publishedAt));
    return parts.join(QStringLiteral(" · "));
}

// A body of 160 characters is shown whole; one of 161 is cut to 160 and gets the ellipsis.
QString NewsFeed::shownBody(const NewsArticle &article) const
{
    if (article.id == m_expandedId || article.body.size() <= CutLength)
        return article.body;
    return article.body.left(CutLength) + QStringLiteral("…");
}

QString NewsFeed::historyLine(const NewsHistoryEntry &entry) const
{
    return QStringList{entry.time ? timeText(*entry.time) : QString(), entry.actor, entry.action,
                       tr("rev. %1").arg(entry.revision), entry.status}
        .join(QStringLiteral(" · "));
}

// Looks only at the article and a running save; archive checks the right to manage itself.
bool NewsFeed::canArchive(const NewsArticle &article) const
{
    return !m_saving && article.status != QLatin1String("Archived");
}

bool NewsFeed::editorShowsStoredPicture() const
{
    return m_draft && !m_draft->isNew() && m_draft->image == NewsDraft::Image::Untouched && m_draft->hasImage;
}

void NewsFeed::refresh()
{
    m_errorText.clear();
    m_refresh->start();
    Q_EMIT changed();
}

void NewsFeed::setKindFilter(const QString &kind)
{
    m_kindFilter = kindFilters().contains(kind) ? kind : QStringLiteral("All");
    Q_EMIT changed();
}

void NewsFeed::setSearchText(const QString &text)
{
    m_searchText = text;
    Q_EMIT changed();
}

void NewsFeed::toggleExpanded(const QString &id)
{
    m_expandedId = m_expandedId == id ? QString() : id;
    followPictures();
    Q_EMIT changed();
}

void NewsFeed::newArticle()
{
    if (!m_mayManage || isBusy())
        return;
    m_draft = NewsDraft{};
    m_missing = Missing::None;
    followPictures();
    Q_EMIT changed();
}

// Copies the article into the draft, so later loads can replace the list without touching what is
// being written.
void NewsFeed::edit(const QString &id)
{
    const std::optional<NewsArticle> article = find(id);
    if (!m_mayManage || isBusy() || !article)
        return;
    m_errorText.clear();
    NewsDraft draft;
    // Keeps the article's members as received, so saveBody can send back those the form does not
    // edit.
    draft.members = article->members;
    draft.id = article->id;
    draft.title = article->title;
    draft.body = article->body;
    draft.kind = article->kind;
    draft.status = article->status;
    // Written in the same time zone in which save reads it back.
    draft.dateText = article->date ? PlannedTime::fieldText(*article->date, m_context.timeZone) : QString();
    draft.featured = article->featured;
    draft.hasImage = article->hasImage;
    draft.updatedAt = article->updatedAt;
    m_draft = draft;
    m_missing = Missing::None;
    followPictures();
    Q_EMIT changed();
}

void NewsFeed::cancelEdit()
{
    if (isBusy())
        return;
    m_draft.reset();
    m_missing = Missing::None;
    followPictures();
    Q_EMIT changed();
}

// Refused while saving, because the draft is discarded at the end of a save and the edit would be
// lost with it. The limits are applied after every change, whichever field it touched.
void NewsFeed::changeDraft(const std::function<void(NewsDraft &)> &change)
{
    if (!m_draft || m_saving)
        return;
    change(*m_draft);
    m_draft->title.truncate(MaxTitleLength);
    m_draft->body.truncate(MaxBodyLength);
    Q_EMIT changed();
}

void NewsFeed::pickPicture()
{
    if (!isEditorShown() || isBusy())
        return;
    m_context.files.openFile({tr("Choose a picture"), tr("Images (*.png *.jpg *.jpeg *.webp)"), QString()}, this,
                             [this](const QString &path) { usePictureFile(path); });
}

void NewsFeed::usePictureFile(const QString &path)
{
    // The draft may have gone or work may have started while the file dialog was open, so the
    // conditions are checked again.
    if (path.isEmpty() || !m_draft || isBusy())
        return;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    // 400 KiB is 409600 bytes: a file of exactly that size passes, one byte more is refused.
    if (QFileInfo(path).size() > MaxPictureBytes || !PictureTypes.contains(type)) {
        m_errorText = tr("PNG, JPEG or WebP, max. 400 KiB");
        Q_EMIT changed();
        return;
    }
    // From here isBusy blocks save, cancel and opening another draft, so the picture lands in the
    // draft it was chosen for.
    m_readingPicture = true;
    m_errorText.clear();
    Q_EMIT changed();
    // The reading step works on copies of the path and type and touches no member; the second
    // function stores the result.
    BackgroundTask::run<PictureRead>(this, [path, type] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return PictureRead{};
        // Asks for one byte over the limit, so a file that grew since the check is noticed without
        // reading it whole.
        const QByteArray bytes = file.read(MaxPictureBytes + 1);
        if (bytes.size() > MaxPictureBytes || file.error() != QFileDevice::NoError)
            return PictureRead{};
        return PictureRead{true, QStringLiteral("data:") + type + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64())};
    }, [this](PictureRead read) {
        m_readingPicture = false;
        if (!read.ok) {
            m_errorText = tr("Error: ") + tr("Image read failed");
        } else if (m_draft) {
            m_draft->image = NewsDraft::Image::Replaced;
            m_draft->imageDataUrl = read.dataUrl;
        }
        followPictures();
        Q_EMIT changed();
    });
}

void NewsFeed::removePicture()
{
    if (!m_draft || isBusy())
        return;
    // A picked picture does not give way to the stored one: either way the article is saved
    // without a picture.
    m_draft->image = NewsDraft::Image::Removed;
    m_draft->imageDataUrl.clear();
    followPictures();
    Q_EMIT changed();
}

// Starts from the members received and overwrites the edited ones. An empty date is sent as null.
QJsonObject NewsFeed::saveBody(const QString &date) const
{
    QJsonObject body = m_draft->members;
    body.insert(QStringLiteral("action"), QStringLiteral("save"));
    body.insert(QStringLiteral("id"), m_draft->id);
    body.insert(QStringLiteral("title"), m_draft->title);
    body.insert(QStringLiteral("body"), m_draft->body);
    body.insert(QStringLiteral("kind"), m_draft->kind);
    body.insert(QStringLiteral("status"), m_draft->status);
    body.insert(QStringLiteral("date"), date.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(date));
    body.insert(QStringLiteral("featured"), m_draft->featured);
    body.insert(QStringLiteral("hasImage"), m_draft->hasImage);
    // An untouched picture is sent as no member at all, a replaced one as its data URL and a
    // removed one as null.
    body.remove(QStringLiteral("image"));
    if (m_draft->image == NewsDraft::Image::Replaced)
        body.insert(QStringLiteral("image"), m_draft->imageDataUrl);
    else if (m_draft->image == NewsDraft::Image::Removed)
        body.insert(QStringLiteral("image"), QJsonValue::Null);
    return body;
}

void NewsFeed::save()
{
    if (!isEditorShown() || isBusy())
        return;
    // The title comes first, so with both empty only the title is reported.
    m_missing = m_draft->title.isEmpty() ? Missing::Title : m_draft->body.isEmpty() ? Missing::Body : Missing::None;
    if (m_missing != Missing::None) {
        Q_EMIT changed();
        return;
    }
    QString date;
    // For other statuses the date stays empty, even if the draft still holds a text for it.
    if (m_draft->status == QLatin1String("Scheduled")) {
        const std::optional<QString> planned = PlannedTime::toApi(m_draft->dateText, m_context.timeZone);
        if (!planned) {
            m_missing = Missing::Date;
            m_errorText = tr("Choose publication time");
            Q_EMIT changed();
            return;
        }
        date = *planned;
    }
    // The draft goes only after the reload, so a refused save leaves it open for another try.
    sendChange(saveBody(date), [this] { m_draft.reset(); });
}

void NewsFeed::sendChange(const QJsonObject &body, std::function<void()> afterReload)
{
    m_saving = true;
    m_errorText.clear();
    Q_EMIT changed();
    m_context.api.send(NewsRequests::request(QStringLiteral("/news"), m_context.session.token(), body), this,
                       [this, afterReload = std::move(afterReload)](const ApiResult &result) {
        if (!result.ok()) {
            fail(*result.failure);
            m_saving = false;
            Q_EMIT changed();
            return;
        }
        // Saving lasts until the reloaded list is in.
        loadThen([this, afterReload] {
            // No signal is needed here, as applyLoad emits changed after this step.
            afterReload();
            m_saving = false;
        });
    });
}

void NewsFeed::archive(const QString &id)
{
    const std::optional<NewsArticle> article = find(id);
    if (!m_mayManage || !article || !canArchive(*article))
        return;
    // The article is captured by value, so the revision sent is the one the user was asked about,
    // even if the list reloads meanwhile. A save may also have started by then, hence the second
    // check.
    m_context.prompts.confirm({tr("Archive"), tr("Archive this article?")}, this, [this, article](bool yes) {
        if (!yes || m_saving)
            return;
        sendChange({{QStringLiteral("action"), QStringLiteral("archive")},
                    {QStringLiteral("id"), article->id},
                    {QStringLiteral("revision"), article->members.value(QLatin1String("revision"))}},
                   [] {});
    });
}

// Closing needs no request. When opening, the previous history stays until the answer replaces id
// and entries together, and a failure leaves it in place.
void NewsFeed::toggleHistory(const QString &id)
{
    if (m_historyId == id) {
        m_historyId.clear();
        m_history.clear();
        Q_EMIT changed();
        return;
    }
    m_errorText.clear();
    Q_EMIT changed();
    m_context.api.send(NewsRequests::request(NewsRequests::articlePath(id, QStringLiteral("/history")),
                                             m_context.session.token()),
                       this, [this, id](const ApiResult &result) {
        if (!result.ok()) {
            fail(*result.failure);
        } else {
            m_historyId = id;
            m_history.clear();
            for (const QJsonValue &value : JsonRead::Fields(result.body).array(QLatin1String("history"))) {
                if (auto entry = NewsHistoryEntry::read(value))
                    m_history.append(std::move(*entry));
            }
        }
        Q_EMIT changed();
    });
}
