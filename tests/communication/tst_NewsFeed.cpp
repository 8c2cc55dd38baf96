/*
 * Drives a NewsFeed without a window, against a scripted transport and a clock moved by hand, and
 * checks both what it sends and what it then shows. Building the feed starts a load of /news, and
 * advancing the clock by PeriodMs starts the next one. Saves and archives are posted to /news as
 * well, so a test answers the write first and then the reload that follows it; only after the
 * reload does the feed stop saving. Pictures and histories have their own paths below /news/<id>.
 */
#include "NewsFeed.h"
#include "SignedInFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds an article as the server would send it. Entries in changes replace defaults of the same
// key and leave the rest: article("a", {{"hasImage", true}}) still has the title "Title a" and
// revision 3.
QJsonObject article(const QString &id, const QJsonObject &changes = {})
{
    // Tests rely on these defaults: revision 3 must come back in saves and archives, the null date
    // leaves a draft without a publication time, and "extra" must come back unchanged in a save.
    QJsonObject result{{"id", id}, {"title", "Title " + id}, {"body", "Body of " + id}, {"kind", "News"},
                       {"status", "Published"}, {"date", QJsonValue::Null}, {"featured", false}, {"hasImage", false},
                       {"updatedAt", "2026-03-14T10:00:00.000Z"}, {"revision", 3}, {"extra", "kept"}};
    // insert() overwrites a key that is already there, which is what lets a change win over its
    // default.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

// The manage flag grants the right to edit, so tests that open the editor need the default of true
// even when the list itself is empty.
QJsonObject list(const QJsonArray &articles, bool manage = true)
{
    return {{"articles", articles}, {"manage", manage}};
}

// A null call gives an empty object, so comparing a value fails the test instead of dereferencing
// null.
QJsonObject sentBody(ScriptedCall *call)
{
    return call ? QJsonDocument::fromJson(call->request.body).object() : QJsonObject();
}

struct Fixture : SignedInFixture
{
    // Writes share this path with loads, so right after a save this is the save, not a load.
    // Answer the write before using answerList().
    ScriptedCall *listCall() { return transport.newest(QStringLiteral("/news")); }
    void answerList(const QJsonArray &articles, bool manage = true) { Reply::json(listCall(), list(articles, manage)); }
};

// A file whose first bytes make it a PNG to the media type check.
QString pngFile(const QTemporaryDir &dir, qsizetype size)
{
    // The size is part of the name, so files of different sizes can share one directory.
    const QString path = dir.filePath(QStringLiteral("picture-%1.png").arg(size));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // Zeros fill the file up to exactly size bytes, so a test can land on the size limit or one
    // byte above it. The size must be at least the 8 bytes of the signature. The QFile destructor
    // flushes and closes the file on return.
    bytes.append(size - bytes.size(), '\0');
    file.write(bytes);
    return path;
}

} // namespace

class NewsFeedTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two loads overlap and are answered in reverse order. The list must follow the order of
    // sending, not of arrival: "b" from the newer load stays although "a" arrives last.
    void slowOlderAnswerIsDropped()
    {
        Fixture f;
        NewsFeed feed(f.context);
        ScriptedCall *older = f.listCall();
        f.clock.advance(NewsFeed::PeriodMs);
        ScriptedCall *newer = f.listCall();
        QVERIFY(older != newer); // not held back while the first runs
        Reply::json(newer, list({article("b")}));
        Reply::json(older, list({article("a")}));
        QCOMPARE(feed.articles().size(), 1);
        QCOMPARE(feed.articles().first().id, QStringLiteral("b"));
        QVERIFY(!older->aborted); // loads are never cancelled
    }

    // The error member is used when the body has one. An empty object and a body that is not JSON
    // both fall back to the status, so 500 with {} reads "Error: API 500".
    void failedLoadWithdrawsTheListUntilALoadSucceeds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("error text") << 409 << QByteArray(R"({"error":"Busy"})") << "Error: Busy";
        QTest::newRow("no error text") << 500 << QByteArray("{}") << "Error: API 500";
        QTest::newRow("not json") << 502 << QByteArray("<html>") << "Error: API 502";
    }
    // A failed load takes away the articles, the right to manage and the sight of the editor, but
    // keeps the draft in memory. The next successful load brings all three back, while the error
    // text stays until refresh() is called.
    void failedLoadWithdrawsTheListUntilALoadSucceeds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        NewsFeed feed(f.context);
        // "Loading…" holds only until the first answer; after a failed load the same call says "No
        // articles".
        QCOMPARE(feed.emptyText(), QStringLiteral("Loading…"));
        f.answerList({article("a")});
        QCOMPARE(feed.headerText(), QStringLiteral("CENTRAL EDITOR · Core API"));
        // Opens a draft before the failure, so that there is an editor to hide and a draft to
        // keep.
        feed.newArticle();
        QVERIFY(feed.isEditorShown());

        f.clock.advance(NewsFeed::PeriodMs);
        f.listCall()->reply(status, body);
        QTEST(feed.errorText(), "error");
        QVERIFY(feed.articles().isEmpty());
        QVERIFY(!feed.mayManage());
        QVERIFY(!feed.isEditorShown());
        QCOMPARE(feed.emptyText(), QStringLiteral("No articles"));
        QCOMPARE(feed.headerText(), QStringLiteral("News · Read only"));

        f.clock.advance(NewsFeed::PeriodMs);
        f.answerList({article("a")});
        QCOMPARE(feed.articles().size(), 1);
        QVERIFY(feed.isEditorShown()); // the draft survived
        QTEST(feed.errorText(), "error"); // until acknowledged
        // Acknowledging the error clears it and starts a load at once, without waiting for the
        // period; that load is the one pending below.
        feed.refresh();
        QVERIFY(feed.errorText().isEmpty());
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/news")), 1);
    }

    void cardsCutAndFilter()
    {
        Fixture f;
        NewsFeed feed(f.context);
        // The first two bodies sit on either side of the cut: 160 characters are shown whole, 161
        // become the first 160 and an ellipsis. The third article has both a date and a
        // publishedAt, to show which of them its card uses.
        f.answerList({article("exact", {{"body", QString(160, 'x')}}),
                      article("long", {{"body", QString(161, 'y')}, {"kind", "Changelog"}, {"featured", true}}),
                      article("soon", {{"status", "Scheduled"}, {"date", "2026-03-20T08:00:00.000Z"},
                                       {"publishedAt", "2026-03-01T08:00:00.000Z"}, {"title", "Spring Event"}})});
        const QList<NewsArticle> shown = feed.shownArticles();
        QCOMPARE(feed.shownBody(shown[0]), QString(160, 'x'));
        QCOMPARE(feed.shownBody(shown[1]), QString(160, 'y') + QStringLiteral("…"));
        feed.toggleExpanded(QStringLiteral("long"));
        QCOMPARE(feed.shownBody(shown[1]), QString(161, 'y'));
        QCOMPARE(feed.cardLine(shown[1]), QStringLiteral("Changelog · ★ · Published"));
        // A scheduled article shows its date, 20 March, and not its publishedAt of 1 March.
        QCOMPARE(feed.cardLine(shown[2]), QStringLiteral("News · Scheduled · 20/03/2026 08:00:00"));

        feed.setKindFilter(QStringLiteral("Changelog"));
        QCOMPARE(feed.shownArticles().size(), 1);
        // Lifts the kind filter first. Both filters apply together, and the article searched for
        // next is of kind News, so "Changelog" would hide it.
        feed.setKindFilter(QStringLiteral("All"));
        feed.setSearchText(QStringLiteral("spring EVENT"));
        QCOMPARE(feed.shownArticles().size(), 1);
        // The searched text is "Spring Event Body of soon". "Event soon" is not one unbroken run
        // in it, while "event body of" is, across the joint between title and body.
        feed.setSearchText(QStringLiteral("Event soon")); // the title, a space, then the body
        QCOMPARE(feed.shownArticles().size(), 0);
        feed.setSearchText(QStringLiteral("event body of"));
        QCOMPARE(feed.shownArticles().size(), 1);

        // Readers see no status and no managing.
        f.clock.advance(NewsFeed::PeriodMs);
        f.answerList({article("long", {{"kind", "Changelog"}, {"featured", true}})}, false);
        QCOMPARE(feed.cardLine(feed.articles().first()), QStringLiteral("Changelog · ★"));
        // Without the right to manage, newArticle() opens nothing.
        feed.newArticle();
        QVERIFY(!feed.isEditorShown());
    }

    // Berlin is two hours ahead of UTC in June, so 22:30 becomes 20:30. New York is five hours
    // behind in January, so 19:05 becomes 00:05 on the next day and the date changes too.
    void scheduledTimeIsSentInUtcAndReadBackLocally_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("utc");
        QTest::newRow("Berlin, summer time") << "Europe/Berlin" << "2026-06-01T22:30" << "2026-06-01T20:30:00.000Z";
        QTest::newRow("New York, standard time") << "America/New_York" << "2026-01-15T19:05" << "2026-01-16T00:05:00.000Z";
    }
    // The draft holds the time as local text without a zone. Saving converts it to UTC with the
    // zone of the context, and editing the article again must give back the very same text.
    void scheduledTimeIsSentInUtcAndReadBackLocally()
    {
        QFETCH(QString, zone);
        QFETCH(QString, local);
        QFETCH(QString, utc);
        Fixture f;
        f.context.timeZone = QTimeZone(zone.toLatin1());
        NewsFeed feed(f.context);
        f.answerList({article("a")});
        feed.edit(QStringLiteral("a"));
        // The loaded date is null, so the draft is now scheduled without a time. The save stops
        // with an error text and sends nothing.
        feed.changeDraft([](NewsDraft &d) { d.status = QStringLiteral("Scheduled"); });
        feed.save();
        QCOMPARE(feed.errorText(), QStringLiteral("Choose publication time"));
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/news")), 0);

        feed.changeDraft([&](NewsDraft &d) { d.dateText = local; });
        feed.save();
        const QJsonObject sent = sentBody(f.transport.newest(QStringLiteral("/news")));
        QCOMPARE(sent.value("date").toString(), utc);
        QCOMPARE(sent.value("action").toString(), QStringLiteral("save"));
        // The revision and "extra" were never touched in the draft. They come from the loaded
        // article, which a save sends back along with the changes.
        QCOMPARE(sent.value("revision").toInt(), 3);
        QCOMPARE(sent.value("extra").toString(), QStringLiteral("kept"));

        // Reopened, the article shows the same local time.
        Reply::json(f.transport.newest(QStringLiteral("/news")), {});
        f.answerList({article("a", {{"status", "Scheduled"}, {"date", utc}})});
        feed.edit(QStringLiteral("a"));
        QCOMPARE(feed.draft()->dateText, local);
    }

    // Follows one draft through the field checks, a refused save and a successful one. The draft
    // is dropped only when the reload after a successful save has arrived.
    void saveWaitsForTheReloadAndKeepsTheDraftOnFailure()
    {
        Fixture f;
        NewsFeed feed(f.context);
        f.answerList({});
        feed.newArticle();
        feed.save();
        // Title and body are both empty here; the title is reported first.
        QCOMPARE(feed.missingField(), NewsFeed::Missing::Title);
        feed.changeDraft([](NewsDraft &d) { d.title = QStringLiteral("Hello"); });
        feed.save();
        QCOMPARE(feed.missingField(), NewsFeed::Missing::Body);
        feed.changeDraft([](NewsDraft &d) { d.body = QStringLiteral(" "); }); // white space counts
        feed.save();
        QVERIFY(feed.isSaving());
        const QJsonObject sent = sentBody(f.transport.newest(QStringLiteral("/news")));
        QCOMPARE(sent.value("id").toString(), QString());
        // isNull() is false for a key that is absent, so the date must be sent as an explicit
        // null, whereas the image must not be there at all.
        QVERIFY(sent.value("date").isNull());
        QVERIFY(!sent.contains("image"));

        // A refused save ends the saving state and starts no wait for a reload, so the same draft
        // can be saved again below without a change.
        f.transport.newest(QStringLiteral("/news"))->reply(409, R"({"error":"Stale revision"})");
        QCOMPARE(feed.errorText(), QStringLiteral("Error: Stale revision"));
        QVERIFY(!feed.isSaving());
        QCOMPARE(feed.draft()->title, QStringLiteral("Hello"));

        feed.save();
        Reply::json(f.transport.newest(QStringLiteral("/news")), {});
        QVERIFY(feed.isSaving()); // until the list is in
        QVERIFY(feed.isEditorShown());
        f.answerList({article("new")});
        QVERIFY(!feed.isSaving());
        QVERIFY(!feed.draft());
    }

    // The image member of a save has three forms: absent when the picture is untouched, a data URL
    // when it is replaced, and null when it is removed.
    void pictureRules()
    {
        QTemporaryDir dir;
        Fixture f;
        NewsFeed feed(f.context);
        f.answerList({article("a", {{"hasImage", true}})});
        feed.edit(QStringLiteral("a"));
        QVERIFY(feed.editorShowsStoredPicture());

        // One byte above the limit is refused, and the draft keeps its picture state. The file of
        // exactly MaxPictureBytes further down is accepted.
        feed.usePictureFile(pngFile(dir, NewsFeed::MaxPictureBytes + 1));
        QCOMPARE(feed.errorText(), QStringLiteral("PNG, JPEG or WebP, max. 400 KiB"));
        QCOMPARE(feed.draft()->image, NewsDraft::Image::Untouched);
        // Far below the size limit, so only its content can be the reason for refusing it.
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("plain words");
        notes.close();
        feed.usePictureFile(text);
        QCOMPARE(feed.draft()->image, NewsDraft::Image::Untouched);

        // Untouched: no image member.
        feed.save();
        QVERIFY(!sentBody(f.transport.newest(QStringLiteral("/news"))).contains("image"));
        Reply::json(f.transport.newest(QStringLiteral("/news")), {});
        f.answerList({article("a", {{"hasImage", true}})});

        feed.edit(QStringLiteral("a"));
        feed.usePictureFile(pngFile(dir, NewsFeed::MaxPictureBytes));
        QVERIFY(feed.isReadingPicture());
        QVERIFY(feed.errorText().isEmpty()); // the pick cleared it
        // The file is read asynchronously: the draft changes only once the event loop has run, so
        // the checks below must wait for this.
        QTRY_VERIFY(!feed.isReadingPicture());
        QCOMPARE(feed.draft()->image, NewsDraft::Image::Replaced);
        // The text after the comma is the base64 form of the eight signature bytes that pngFile()
        // writes, followed by the first zero bits of the padding.
        QVERIFY(feed.draft()->imageDataUrl.startsWith(QStringLiteral("data:image/png;base64,iVBORw0KGgo")));
        feed.save();
        QCOMPARE(sentBody(f.transport.newest(QStringLiteral("/news"))).value("image").toString(),
                 feed.draft()->imageDataUrl);
        Reply::json(f.transport.newest(QStringLiteral("/news")), {});
        f.answerList({article("a", {{"hasImage", true}})});

        feed.edit(QStringLiteral("a"));
        feed.removePicture();
        QVERIFY(!feed.editorShowsStoredPicture());
        feed.save();
        const QJsonObject removed = sentBody(f.transport.newest(QStringLiteral("/news")));
        // Both checks are needed: null marks a removal, while an absent member would mean an
        // untouched picture.
        QVERIFY(removed.contains("image"));
        QVERIFY(removed.value("image").isNull());
    }

    // A picture is loaded when its card is expanded, loaded again when updatedAt changes, and
    // forgotten when the card is collapsed.
    void storedPictureLoadsFollowTheArticle()
    {
        Fixture f;
        NewsFeed feed(f.context);
        f.answerList({article("a", {{"hasImage", true}})});
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/news/a/image")), 0); // not on screen yet
        feed.toggleExpanded(QStringLiteral("a"));
        ScriptedCall *first = f.transport.newest(QStringLiteral("/news/a/image"));
        QVERIFY(first);
        QCOMPARE(feed.pictures().picture(QStringLiteral("a"))->state, NewsPictureLoads::Picture::State::Loading);

        // A change of the article loads it again; the older answer is dropped.
        f.clock.advance(NewsFeed::PeriodMs);
        // Only updatedAt differs from the first list, by one hour. That is enough to start a
        // second load while the first is still unanswered.
        f.answerList({article("a", {{"hasImage", true}, {"updatedAt", "2026-03-14T11:00:00.000Z"}})});
        ScriptedCall *second = f.transport.newest(QStringLiteral("/news/a/image"));
        QVERIFY(second != first);
        // This answer is valid but belongs to the earlier state of the article, so the picture
        // stays in Loading until the second load is answered.
        Reply::json(first, {{"image", "data:image/png;base64,b2xk"}});
        QCOMPARE(feed.pictures().picture(QStringLiteral("a"))->state, NewsPictureLoads::Picture::State::Loading);
        second->reply(500, "{}");
        QCOMPARE(feed.pictures().picture(QStringLiteral("a"))->state, NewsPictureLoads::Picture::State::Failed);
        QVERIFY(feed.errorText().isEmpty()); // a picture failure sets no error text

        feed.toggleExpanded(QStringLiteral("a"));
        QVERIFY(!feed.pictures().picture(QStringLiteral("a")));
    }

    // archive() sends nothing until its prompt is accepted. After that it counts as saving until
    // the reload is in, as a save does.
    void archiveAsksFirst()
    {
        Fixture f;
        NewsFeed feed(f.context);
        f.answerList({article("a"), article("old", {{"status", "Archived"}})});
        QVERIFY(!feed.canArchive(feed.articles()[1]));
        feed.archive(QStringLiteral("a"));
        QCOMPARE(f.prompts.oldest().text, QStringLiteral("Archive this article?"));
        f.prompts.reject();
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/news")), 0);
        feed.archive(QStringLiteral("a"));
        f.prompts.accept();
        QVERIFY(feed.isSaving());
        // The whole object is compared, so a fourth member would fail the test: an archive names
        // the article and its revision and does not carry its content.
        QCOMPARE(sentBody(f.transport.newest(QStringLiteral("/news"))),
                 QJsonObject({{"action", "archive"}, {"id", "a"}, {"revision", 3}}));
        Reply::json(f.transport.newest(QStringLiteral("/news")), {});
        f.answerList({article("a", {{"status", "Archived"}})});
        QVERIFY(!feed.isSaving());
    }

    // One history is open at a time: toggling another article replaces it, and toggling the same
    // one again closes it. The revision and status in a line come from the metadata of the entry.
    void historyToggles()
    {
        Fixture f;
        NewsFeed feed(f.context);
        f.answerList({article("a"), article("b")});
        feed.toggleHistory(QStringLiteral("a"));
        Reply::json(f.transport.newest(QStringLiteral("/news/a/history")),
                    {{"history", QJsonArray{QJsonObject{{"id", 1}, {"time", "2026-03-14T09:00:00.000Z"},
                                                        {"actor", "ada"}, {"action", "edited"},
                                                        {"metadata", QJsonObject{{"revision", 2}, {"status", "Draft"}}}}}}});
        QCOMPARE(feed.historyId(), QStringLiteral("a"));
        QCOMPARE(feed.historyLine(feed.history().first()),
                 QStringLiteral("14/03/2026 09:00:00 · ada · edited · rev. 2 · Draft"));
        feed.toggleHistory(QStringLiteral("b"));
        Reply::json(f.transport.newest(QStringLiteral("/news/b/history")), {{"history", QJsonArray{}}});
        QCOMPARE(feed.historyId(), QStringLiteral("b"));
        QVERIFY(feed.history().isEmpty());
        feed.toggleHistory(QStringLiteral("b"));
        QVERIFY(feed.historyId().isEmpty());
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/history")), 0);
    }
};

// The feed needs an event loop but no widgets, so a QCoreApplication is enough. The class with
// Q_OBJECT is defined in this source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(NewsFeedTest)
#include "tst_NewsFeed.moc"
