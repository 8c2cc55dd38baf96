/*
 * Takes release drafts through saving, test publication, the nightly queue and live publication
 * over HTTP, then reads news and notices as ordinary accounts would, to see what really came out.
 * Replies return the draft with its id and revision, and act() copies both into the next request,
 * so a test has to carry on with the draft from the latest successful reply. All tests share one
 * server and its data; they keep apart by using different news titles.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QTest>

// /staff/releases against the real server: drafts with revisions and locks, publication,
// the local News test and the nightly simulation, each checked for what it publishes.
class tst_Releases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Has to stay ahead of the tests that save drafts, because it counts the three seeded ones and
    // Qt Test runs the slots in the order of declaration.
    void onlyReleaseManagers();
    void savedDraftGoesToTheTopAndStaleRevisionsAreRefused();
    void localTestPublishesTestNewsAndOneNoticePerAccount();
    void nightlySimulation_data();
    void nightlySimulation();
    void publicationQueue();
    void refusals_data();
    void refusals();

private:
    TestHttpReply post(const QJsonObject &body, const QString &login = QStringLiteral("admin"));
    // Saves a new draft and returns it as the server stored it, with id and revision; the result
    // is empty when the save was refused.
    QJsonObject saveNew(const QJsonObject &changes);
    QStringList newsTitles();
    QStringList notices(const QString &login);

    DevServerProcess m_server;
    QHash<QString, QString> m_tokens;
};

namespace {

// Both words come from macros that the build has to define as string literals. They are not
// interchangeable: nightlySimulation() expects a 403 for the local word.
const QString LocalWord = QStringLiteral(KELDROWN_LOCAL_TEST_CONFIRM);
const QString NightlyWord = QStringLiteral(KELDROWN_NIGHTLY_TEST_CONFIRM);

// Builds a complete draft that can be published as it stands: manual, no client or server changes,
// and all texts filled in. The key "custom" is there to show that the server keeps fields beyond
// the usual ones.
QJsonObject releaseData(const QJsonObject &changes)
{
    QJsonObject data{{"version", "2.0.0"}, {"title", "Announcement only"}, {"clientNotes", ""}, {"serverNotes", ""},
                     {"newsTitle", "Big news"}, {"newsBody", "All about it."}, {"notification", "Read the news!"},
                     {"mode", "manual"}, {"scheduledAt", QJsonValue::Null}, {"custom", "kept"}};
    // insert() replaces an existing key, so the changes win over the defaults.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        data.insert(it.key(), it.value());
    return data;
}

// Builds the body for an action on a saved draft. The revision tells the server which state the
// caller has seen, so passing an older copy of the draft leads to a 409.
QJsonObject act(const QString &action, const QJsonObject &draft, const QJsonObject &more = {})
{
    QJsonObject body{{"action", action}, {"id", draft["id"]}, {"revision", draft["revision"]}};
    for (auto it = more.begin(); it != more.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

} // namespace

void tst_Releases::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString &login : {QStringLiteral("admin"), QStringLiteral("moderator"), QStringLiteral("player")})
        m_tokens.insert(login, m_server.signIn(login));
}

TestHttpReply tst_Releases::post(const QJsonObject &body, const QString &login)
{
    return TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/staff/releases")), m_tokens.value(login), body);
}

QJsonObject tst_Releases::saveNew(const QJsonObject &changes)
{
    const TestHttpReply reply = post({{"action", "save"}, {"data", releaseData(changes)}});
    // Logs the refusal, since callers get only an empty draft and their own checks would not show
    // the reason.
    if (reply.status != 200)
        qWarning() << reply.status << reply.body;
    return reply.json().value("draft").toObject();
}

// Reads the news as the player account, so a title found here has reached someone without staff
// rights.
QStringList tst_Releases::newsTitles()
{
    QStringList titles;
    const TestHttpReply reply = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/news")),
                                               m_tokens.value(QStringLiteral("player")));
    for (const QJsonValue &article : reply.json().value("articles").toArray())
        titles.append(article["title"].toString());
    return titles;
}

// Notices are fetched per login, which lets a test count what each account received.
QStringList tst_Releases::notices(const QString &login)
{
    QStringList texts;
    const TestHttpReply reply = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/communication?notices=1")),
                                               m_tokens.value(login));
    for (const QJsonValue &notice : reply.json().value("notices").toArray())
        texts.append(notice["text"].toString());
    return texts;
}

void tst_Releases::onlyReleaseManagers()
{
    // Reading and writing are both closed to moderators. The POST body has no data to save, yet
    // the reply must name the missing permission and not the incomplete request.
    for (const QByteArray &method : {QByteArrayLiteral("GET"), QByteArrayLiteral("POST")}) {
        const TestHttpReply reply = TestHttp::send(method, m_server.apiUrl(QStringLiteral("/staff/releases")),
                                                   m_tokens.value(QStringLiteral("moderator")),
                                                   method == "POST" ? QByteArray("{\"action\":\"save\"}") : QByteArray());
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.json().value("error").toString(), QStringLiteral("Missing permission: releases.manage"));
    }
    const QJsonObject list = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/releases")),
                                            m_tokens.value(QStringLiteral("admin"))).json();
    QCOMPARE(list.value("drafts").toArray().size(), 3);
    for (const char *flag : {"queueEnabled", "testPublicationEnabled", "nightlyTestEnabled"})
        QVERIFY(list.value(QLatin1String(flag)).toBool());
}

void tst_Releases::savedDraftGoesToTheTopAndStaleRevisionsAreRefused()
{
    QJsonObject draft = saveNew({{"mode", "scheduled"}, {"scheduledAt", "2025-06-01T22:30:00.000Z"}});
    // A new draft starts at revision 1 and the save below raises it to 2.
    QCOMPARE(draft.value("revision").toInt(), 1);
    QCOMPARE(draft.value("data")["scheduledAt"].toString(), QStringLiteral("2025-06-01T22:30:00.000Z"));
    QCOMPARE(draft.value("data")["custom"].toString(), QStringLiteral("kept"));
    // Fetches the list anew on each call and gives the id of its first draft.
    const auto topId = [this] {
        return TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/releases")),
                              m_tokens.value(QStringLiteral("admin"))).json().value("drafts").toArray().first()["id"];
    };
    QCOMPARE(topId(), draft["id"]);

    // Switches to manual but still sends a planned time, to show that the server drops it and does
    // not rely on the caller to clear it.
    QJsonObject edit = act("save", draft, {{"data", releaseData({{"title", "Renamed"}, {"mode", "manual"},
                                                                 {"scheduledAt", "2025-06-01T22:30:00.000Z"}})}});
    const TestHttpReply saved = post(edit);
    QCOMPARE(saved.status, 200);
    QCOMPARE(saved.json().value("draft")[QLatin1String("revision")].toInt(), 2);
    // Outside mode "scheduled" no planned time is kept.
    QVERIFY(saved.json().value("draft")[QLatin1String("data")]["scheduledAt"].isNull());

    // The very same body goes out again. It still names revision 1 while the draft is at 2, just
    // like a second editor who saves from an old copy.
    const TestHttpReply stale = post(edit);
    QCOMPARE(stale.status, 409);
    QCOMPARE(stale.json().value("error").toString(),
             QStringLiteral("The draft was changed meanwhile. Reload it and apply your changes again."));
}

void tst_Releases::localTestPublishesTestNewsAndOneNoticePerAccount()
{
    const QJsonObject draft = saveNew({{"newsTitle", "Portal fix"}, {"notification", "Portals work again"}});
    // A wrong word gets a 403, and the check of the news shows that nothing was published before
    // the refusal. The draft is unchanged, so the next request can use it as it is.
    const TestHttpReply wrong = post(act("test-publish", draft, {{"confirm", "LOCAL_NEWS_TESX"}}));
    QCOMPARE(wrong.status, 403);
    QCOMPARE(wrong.json().value("error").toString(), QStringLiteral("The confirmation word does not match"));
    QVERIFY(!newsTitles().contains(QStringLiteral("[TEST] Portal fix")));

    const TestHttpReply first = post(act("test-publish", draft, {{"confirm", LocalWord}}));
    QCOMPARE(first.status, 200);
    QCOMPARE(first.json().value("alreadyPublished").toBool(), false);
    // The later requests use this copy, which reflects the publication, and not the draft saved at
    // the start.
    const QJsonObject tested = first.json().value("draft").toObject();
    QVERIFY(tested.value("testPublished").toBool());
    QCOMPARE(newsTitles().count(QStringLiteral("[TEST] Portal fix")), 1);
    // One publication gives each of the three accounts exactly one notice.
    for (const QString &login : {QStringLiteral("admin"), QStringLiteral("moderator"), QStringLiteral("player")})
        QCOMPARE(notices(login).count(QStringLiteral("[TEST] Portals work again")), 1);

    const TestHttpReply again = post(act("test-publish", tested, {{"confirm", LocalWord}}));
    // Repeating the test is answered as already done and not as an error. The counts below stay at
    // 1, so a request sent twice does no harm.
    QCOMPARE(again.json().value("alreadyPublished").toBool(), true);
    QCOMPARE(newsTitles().count(QStringLiteral("[TEST] Portal fix")), 1);
    QCOMPARE(notices(QStringLiteral("player")).count(QStringLiteral("[TEST] Portals work again")), 1);
    // The tested draft is locked.
    QCOMPARE(post(act("save", tested, {{"data", releaseData({})}})).status, 409);
}

void tst_Releases::nightlySimulation_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("lastStep");
    QTest::addColumn<bool>("published");
    QTest::newRow("success") << "success" << "succeeded" << "Health check passed" << true;
    // A failed run still ends in an orderly way: the last step is the rollback and no news
    // appears.
    QTest::newRow("failure") << "failure" << "failed" << "Rolled back" << false;
}

void tst_Releases::nightlySimulation()
{
    QFETCH(QString, outcome);
    // The outcome is part of the title because both rows run on the same server. With one shared
    // title, the article left by the "success" row would break the check for absence in the
    // "failure" row.
    const QString title = QStringLiteral("Nightly ") + outcome;
    // Client and server changes do not block the simulation.
    const QJsonObject draft = saveNew({{"mode", "nightly-restart"}, {"newsTitle", title}, {"clientNotes", "pack 5"}});
    // The word is right, but the draft has not been queued yet, so the simulation is refused with
    // 409. The next line has the wrong word and gets 403. Neither changes the draft, so it can
    // still be queued below.
    QCOMPARE(post(act("nightly-simulate", draft, {{"confirm", NightlyWord}, {"outcome", outcome}})).status, 409);
    QCOMPARE(post(act("nightly-queue", draft, {{"confirm", LocalWord}})).status, 403);

    const TestHttpReply queued = post(act("nightly-queue", draft, {{"confirm", NightlyWord}}));
    QCOMPARE(queued.status, 200);
    QCOMPARE(queued.json().value("draft")[QLatin1String("nightlyState")].toString(), QStringLiteral("queued"));

    // Continues with the draft returned by the queue request, whose state is now "queued".
    const TestHttpReply done = post(act("nightly-simulate", queued.json().value("draft").toObject(),
                                        {{"confirm", NightlyWord}, {"outcome", outcome}}));
    QCOMPARE(done.status, 200);
    // QTEST compares with the named column of the current row, so that column needs no QFETCH.
    QTEST(done.json().value("draft")[QLatin1String("nightlyState")].toString(), "state");
    const QJsonArray trace = done.json().value("trace").toArray();
    // Only the first and the last step are fixed by name; the steps between them may change as
    // long as there are at least four in all.
    QVERIFY(trace.size() > 3);
    QCOMPARE(trace.first().toString(), QStringLiteral("Queued for the nightly restart"));
    QTEST(trace.last().toString(), "lastStep");
    // Even a successful simulation publishes under the "[TEST] " prefix, so it cannot be taken for
    // a live release.
    QTEST(newsTitles().contains(QStringLiteral("[TEST] ") + title), "published");
}

void tst_Releases::publicationQueue()
{
    const QJsonObject manual = saveNew({{"newsTitle", "Live now"}, {"notification", "It is live"}});
    // No confirmation word is sent: a live release of a manual draft needs none, and its news and
    // notice appear without the test prefix.
    const TestHttpReply now = post(act("release-now", manual));
    QCOMPARE(now.status, 200);
    QCOMPARE(now.json().value("draft")[QLatin1String("queueState")].toString(), QStringLiteral("published"));
    QVERIFY(newsTitles().contains(QStringLiteral("Live now")));
    QVERIFY(notices(QStringLiteral("player")).contains(QStringLiteral("It is live")));
    // A second live release is refused, unlike a repeated local test, which reports that it was
    // already published.
    QCOMPARE(post(act("release-now", now.json().value("draft").toObject())).status, 409);

    const QJsonObject planned = saveNew({{"mode", "scheduled"}, {"scheduledAt", "2030-01-01T10:00:00.000Z"},
                                         {"newsTitle", "Coming in 2030"}});
    const TestHttpReply queued = post(act("release-queue", planned));
    QCOMPARE(queued.json().value("draft")[QLatin1String("queueState")].toString(), QStringLiteral("scheduled"));
    // Fetches the articles directly because the status and date are needed, while newsTitles()
    // keeps only the titles.
    const QJsonArray all = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/news")),
                                          m_tokens.value(QStringLiteral("admin"))).json().value("articles").toArray();
    const auto scheduled = std::find_if(all.begin(), all.end(),
                                        [](const QJsonValue &a) { return a["title"] == "Coming in 2030"; });
    // Must come before the two checks below, which dereference the iterator.
    QVERIFY(scheduled != all.end());
    QCOMPARE((*scheduled).toObject().value("status").toString(), QStringLiteral("Scheduled"));
    // The article carries the planned time, not the time at which it was queued.
    QCOMPARE((*scheduled).toObject().value("date").toString(), QStringLiteral("2030-01-01T10:00:00.000Z"));
}

void tst_Releases::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("error");
    // One character over the limit of 153. With the 7 characters of "[TEST] " in front, the
    // longest title allowed comes to 160.
    QTest::newRow("test: title of 154") << "test-publish" << QJsonObject{{"newsTitle", QString(154, 'n')}} << LocalWord
                                        << "The News title needs 1 to 153 characters";
    // The local test refuses client changes, whereas nightlySimulation() queues a draft with
    // client notes without trouble.
    QTest::newRow("test: client changes") << "test-publish" << QJsonObject{{"clientNotes", "mods"}} << LocalWord
                                          << "Client and server changes require the game deployment integration";
    QTest::newRow("test: not manual") << "test-publish" << QJsonObject{{"mode", "nightly-restart"}} << LocalWord
                                      << "The local test needs a manual release";
    // The limit is 293 characters, which makes 300 with the 7 of the "[TEST] " prefix.
    QTest::newRow("nightly: notification of 294")
        << "nightly-queue" << QJsonObject{{"mode", "nightly-restart"}, {"notification", QString(294, 'n')}}
        << NightlyWord << "The notification needs 1 to 293 characters";
    QTest::newRow("nightly: article of 19901")
        << "nightly-queue" << QJsonObject{{"mode", "nightly-restart"}, {"newsBody", QString(19901, 'n')}}
        << NightlyWord << "The News article needs 1 to 19900 characters";
    // This action takes no confirmation word, so the column is empty.
    QTest::newRow("now: server changes") << "release-now" << QJsonObject{{"serverNotes", "worlds"}} << QString()
                                         << "Client and server changes require the game deployment integration";
}

void tst_Releases::refusals()
{
    QFETCH(QString, action);
    QFETCH(QJsonObject, changes);
    QFETCH(QString, word);
    // Saving accepts all these drafts, even with texts that are too long. The rules tested here
    // apply only when the draft is to be published or queued, so an empty draft would mean a
    // different failure.
    const QJsonObject draft = saveNew(changes);
    QVERIFY(!draft.isEmpty());
    const TestHttpReply reply = post(act(action, draft, {{"confirm", word}}));
    // The rows pass the word that fits their action, so the 403 for a wrong word stays out of the
    // way. All of them end in 409, and only the text tells which rule was broken.
    QCOMPARE(reply.status, 409);
    QTEST(reply.json().value("error").toString(), "error");
}

QTEST_GUILESS_MAIN(tst_Releases)
#include "tst_Releases.moc"
