/*
 * Publishes a test release and checks that concurrent edits are refused, with release desks and
 * news feeds working on one real server. Data goes from a form through save to the server and is
 * read back by another object or by a direct request. The conflict test uses two signed-in
 * clients, and both must load the same state before either saves. Drafts and articles stay on the
 * shared server from one test to the next.
 */
#include "NewsFeed.h"
#include "ReleaseDesk.h"
#include "SignedInClient.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QtTest>

namespace {

constexpr int WaitMs = 10000;

// Matches the whole title, so "Portals reopened" does not match "[TEST] Portals reopened".
bool listed(const NewsFeed &feed, const QString &title)
{
    for (const NewsArticle &article : feed.articles()) {
        if (article.title == title)
            return true;
    }
    return false;
}

// Returns the key of the first shown draft with that version, or a null string when there is none.
// It searches the drafts the desk has loaded, so the desk must have finished loading.
QString draftKey(const ReleaseDesk &desk, const QString &version)
{
    for (const ReleaseDraft &draft : desk.shownDrafts()) {
        if (ReleaseField::text(draft.data, ReleaseField::Version) == version)
            return draft.key();
    }
    return QString();
}

} // namespace

class NewsReleasesIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void localTestPublishesTestNewsAndANotice()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        ReleaseDesk desk(admin.context, QString(), 0);
        QVERIFY(QTest::qWaitFor([&] { return !desk.isLoading(); }, WaitMs));
        QVERIFY2(desk.errorText().isEmpty(), qPrintable(desk.errorText()));
        // The new draft has to be open before the fields are set, because setField writes into the
        // selected draft's form.
        desk.newDraft();
        desk.setField(ReleaseField::Version, QStringLiteral("1.5.0"));
        desk.setField(ReleaseField::Title, QStringLiteral("Portal announcement"));
        desk.setField(ReleaseField::NewsTitle, QStringLiteral("Portals reopened"));
        desk.setField(ReleaseField::NewsBody, QStringLiteral("Every portal works again."));
        desk.setField(ReleaseField::Notification, QStringLiteral("The portals are open again"));
        desk.setField(ReleaseField::Mode, QStringLiteral("manual"));
        desk.save();
        QVERIFY(QTest::qWaitFor([&] { return !desk.isBusy(); }, WaitMs));
        QVERIFY2(desk.errorText().isEmpty(), qPrintable(desk.errorText()));
        QCOMPARE(desk.noticeText(), QStringLiteral("Draft saved. Nothing has been published."));
        // The saved draft has to head the list and still be the selected one, so the test run
        // below acts on it.
        QCOMPARE(desk.shownDrafts().first().key(), desk.selected()->key());

        // Publishing takes two steps: the confirmation is opened first and confirmTest then
        // carries it out.
        desk.openTestConfirmation();
        desk.confirmTest();
        QVERIFY(QTest::qWaitFor([&] { return !desk.isBusy(); }, WaitMs));
        QCOMPARE(desk.noticeText(), QStringLiteral("Test News and in-app notification published. Game version unchanged."));
        QVERIFY(!desk.fieldsEnabled()); // locked now

        NewsFeed news(admin.context);
        // The article comes back with "[TEST] " in front of the title entered above, which tells
        // it from a real announcement.
        QVERIFY(QTest::qWaitFor([&] { return listed(news, QStringLiteral("[TEST] Portals reopened")); }, WaitMs));
        // The notice is read straight from the server, so the check does not depend on the desk's
        // own message.
        const TestHttpReply notices = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/communication?notices=1")),
                                                     admin.session.token());
        QCOMPARE(notices.json().value("notices").toArray().first()[QLatin1String("text")].toString(),
                 QStringLiteral("[TEST] The portals are open again"));
    }

    void staleRevisionsAreRefusedAndTheTextStays()
    {
        SignedInClient first(m_server);
        SignedInClient second(m_server);
        QVERIFY(first.signedIn && second.signedIn);
        ReleaseDesk early(first.context, QString(), 0);
        ReleaseDesk late(second.context, QString(), 0);
        // Both desks must hold the draft before the first save. If the second loaded later, it
        // would get the new revision and its save would not conflict.
        QVERIFY(QTest::qWaitFor([&] { return !early.isLoading() && !late.isLoading(); }, WaitMs));
        early.select(draftKey(early, QStringLiteral("1.4.0")));
        late.select(draftKey(late, QStringLiteral("1.4.0")));
        early.setField(ReleaseField::Title, QStringLiteral("Saved first"));
        early.save();
        QVERIFY(QTest::qWaitFor([&] { return !early.isBusy(); }, WaitMs));
        QVERIFY(early.errorText().isEmpty());
        late.setField(ReleaseField::Title, QStringLiteral("Saved too late"));
        // This desk still holds the revision from before the other one's save, so the server has
        // to refuse it.
        late.save();
        QVERIFY(QTest::qWaitFor([&] { return !late.isBusy(); }, WaitMs));
        QCOMPARE(late.errorText(), QStringLiteral("The draft was changed meanwhile. Reload it and apply your changes again."));
        // A refusal must not cost the user their text: the form keeps the entered title and still
        // counts as changed.
        QCOMPARE(late.formText(ReleaseField::Title), QStringLiteral("Saved too late"));
        QVERIFY(late.isChanged());

        NewsFeed editor(first.context);
        NewsFeed other(second.context);
        // The same race again for a news article: both feeds load before either one saves.
        QVERIFY(QTest::qWaitFor([&] { return editor.isLoaded() && other.isLoaded(); }, WaitMs));
        editor.edit(QStringLiteral("survival-world-reset"));
        other.edit(QStringLiteral("survival-world-reset"));
        editor.changeDraft([](NewsDraft &d) { d.title = QStringLiteral("World reset on Friday"); });
        editor.save();
        QVERIFY(QTest::qWaitFor([&] { return !editor.isSaving(); }, WaitMs));
        // A successful save closes the draft. The refused one below stays open, which is why its
        // title can still be read.
        QVERIFY(!editor.draft());
        other.changeDraft([](NewsDraft &d) { d.title = QStringLiteral("World reset on Monday"); });
        other.save();
        QVERIFY(QTest::qWaitFor([&] { return !other.isSaving(); }, WaitMs));
        QCOMPARE(other.errorText(),
                 QStringLiteral("Error: The article was changed meanwhile. Reload it and apply your changes again."));
        QCOMPARE(other.draft()->title, QStringLiteral("World reset on Monday"));
    }

    void moderatorCannotReachReleases()
    {
        SignedInClient moderator(m_server, QStringLiteral("moderator"));
        QVERIFY(moderator.signedIn);
        QVERIFY(!moderator.session.hasPermission(QStringLiteral("releases.manage")));
        ReleaseDesk desk(moderator.context, QString(), 0);
        // Loading also ends when the server refuses, so the wait succeeds and the error text tells
        // the outcome.
        QVERIFY(QTest::qWaitFor([&] { return !desk.isLoading(); }, WaitMs));
        // The desk is opened in spite of the missing permission, to show that the server itself
        // answers 403.
        QCOMPARE(desk.errorText(), QStringLiteral("API error 403"));
    }

private:
    DevServerProcess m_server;
};

QTEST_GUILESS_MAIN(NewsReleasesIntegrationTest)
#include "tst_NewsReleasesIntegration.moc"
