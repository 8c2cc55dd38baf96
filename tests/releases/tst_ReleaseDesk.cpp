/*
 * Drives ReleaseDesk with a user who may manage releases. The desk loads its drafts when created;
 * a test answers that list, selects a draft by key or starts from the empty form, edits or
 * triggers an action, then reads the JSON body that was sent and replies with the draft's new
 * state. That reply replaces the draft in the list and decides the notes and which actions are
 * open next. Questions to the user are prompts that a test accepts or rejects, except the local
 * test's confirmation, which is a state of the desk itself.
 */
#include "ReleaseDesk.h"
#include "SignedInFixture.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// The editable content of a draft. An entry in changes replaces the default of the same key, since
// insert() overwrites.
QJsonObject data(const QJsonObject &changes = {})
{
    QJsonObject result{{"version", "1.2.0"}, {"title", "Spring update"}, {"clientNotes", ""}, {"serverNotes", ""},
                       {"newsTitle", "Spring"}, {"newsBody", "Text"}, {"notification", "Hello"},
                       {"mode", "manual"}, {"scheduledAt", QJsonValue::Null}, {"custom", 7}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

// Wraps the content with its id and revision. State keys go beside them, not into the data, and
// can replace them: {"revision", 5} overrides the 4.
QJsonObject draft(int id, const QJsonObject &content = data(), const QJsonObject &state = {})
{
    QJsonObject result{{"id", id}, {"revision", 4}, {"data", content}};
    for (auto it = state.begin(); it != state.end(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

// Gives an empty object when there is no request, so a comparison fails instead of the test
// crashing.
QJsonObject sent(ScriptedCall *call)
{
    return call ? QJsonDocument::fromJson(call->request.body).object() : QJsonObject();
}

struct Fixture : SignedInFixture
{
    Fixture() : SignedInFixture({QStringLiteral("releases.manage")}) {}

    // The last request made on the path; loads and actions share it, so call this right after the
    // step under test.
    ScriptedCall *call() { return transport.newest(QStringLiteral("/staff/releases")); }
    void answerList(const QJsonArray &drafts)
    {
        Reply::json(call(), {{"drafts", drafts}, {"queueEnabled", true}, {"testPublicationEnabled", true},
                             {"nightlyTestEnabled", true}});
    }
    // Takes the key from a draft that has nothing but its id, so the tests do not repeat the key's
    // format. This works as long as the key depends on the id alone.
    QString key(int id) const { return ReleaseDraft{id, {}, {}, false, {}, {}}.key(); }
};

} // namespace

class ReleaseDeskTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refreshCancelsTheLoadInFlight()
    {
        Fixture f;
        ReleaseDesk desk(f.context, QString(), 0);
        ScriptedCall *first = f.call();
        QCOMPARE(desk.listText(), QStringLiteral("Loading…"));
        QVERIFY(!desk.fieldsEnabled());
        // A new counter value aborts the running load and starts another, which answerList() then
        // answers.
        desk.setRefreshCounter(1);
        QVERIFY(first->aborted);
        // Ten minutes without an answer, and the desk still waits.
        f.clock.advance(600000); // no time-out: it ends only when answered or cancelled
        QVERIFY(desk.isLoading());
        f.answerList({draft(1, data({{"version", "1.2"}})), draft(2, data({{"version", "0.9"}, {"title", "Winter"}}))});
        QVERIFY(!desk.isLoading());
        QVERIFY(desk.fieldsEnabled());

        // The words come from the version and the title, in any case: "1.2" with "Spring update"
        // fits, "0.9" with "Winter" does not.
        desk.setQuery(QStringLiteral("1.2 SPRING"));
        QCOMPARE(desk.shownDrafts().size(), 1);
        desk.setQuery(QStringLiteral("nothing"));
        QCOMPARE(desk.listText(), QStringLiteral("No matching drafts."));

        desk.setRefreshCounter(2);
        // For a failed load the error text in the body is ignored and only the status shown; a
        // failed save, further down, shows the server's text.
        f.call()->reply(503, R"({"error":"not read"})");
        QCOMPARE(desk.errorText(), QStringLiteral("API error 503"));
        // Zero because the search for "nothing" is still set, not because the list was lost.
        QCOMPARE(desk.shownDrafts().size(), 0);
        desk.setQuery(QString());
        QCOMPARE(desk.shownDrafts().size(), 2); // the list survives a failed load
    }

    void declinedDiscardKeepsSelectionAndText()
    {
        Fixture f;
        ReleaseDesk desk(f.context, QString(), 0);
        f.answerList({draft(1), draft(2, data({{"title", "Other"}}))});
        desk.select(f.key(1));
        desk.openTestConfirmation();
        QVERIFY(desk.isTestConfirmationShown());
        desk.setField(ReleaseField::Title, QStringLiteral("Edited"));
        QVERIFY(!desk.isTestConfirmationShown()); // an edit closes it
        desk.openTestConfirmation(); // not offered while changed
        QVERIFY(!desk.isTestConfirmationShown());

        // With unsaved changes the selection waits for an answer to the question.
        desk.select(f.key(2));
        QCOMPARE(f.prompts.oldest().text, QStringLiteral("Discard unsaved changes?"));
        f.prompts.reject();
        // After a refusal the old draft, the edited text and the changed mark must all be as they
        // were.
        QCOMPARE(desk.selected()->id, QJsonValue(1));
        QCOMPARE(desk.formText(ReleaseField::Title), QStringLiteral("Edited"));
        QVERIFY(desk.isChanged());

        desk.newDraft();
        // Accepting throws the edit away and opens the empty form.
        f.prompts.accept();
        QVERIFY(!desk.selected());
        QCOMPARE(desk.editorHeading(), QStringLiteral("New release"));
        QCOMPARE(desk.formText(ReleaseField::Mode), QStringLiteral("nightly-restart"));
        // The new form is compared with its own defaults, so its preset mode does not count as a
        // change.
        QVERIFY(!desk.isChanged());
    }

    void newDraftIsSavedToTheTop()
    {
        Fixture f;
        ReleaseDesk desk(f.context, QString(), 0);
        f.answerList({draft(1)});
        // Nothing is selected after a load, so this saves the empty form. The first missing field
        // is reported instead of a request being sent.
        desk.save();
        QCOMPARE(desk.missingField(), ReleaseDesk::Missing::Version);
        desk.setField(ReleaseField::Version, QStringLiteral("2.0"));
        // A single blank is enough as a title: the next save stops at the planned time instead.
        desk.setField(ReleaseField::Title, QStringLiteral(" "));
        // Only this mode needs a planned time; in manual mode, below, the save goes out without
        // one.
        desk.setField(ReleaseField::Mode, QStringLiteral("scheduled"));
        desk.save();
        QCOMPARE(desk.missingField(), ReleaseDesk::Missing::PlannedTime);
        desk.setPlannedTime(QStringLiteral("2025-06-01T22:30"));
        desk.save();
        QCOMPARE(desk.testText(), QStringLiteral("Request in progress…"));
        QCOMPARE(desk.nightlyNote(), QStringLiteral("Request in progress…"));
        QJsonObject body = sent(f.call());
        // A draft not yet stored has no id, which is how this request differs from the later save.
        QVERIFY(!body.contains("id"));
        // The field's 22:30 goes out as 22:30:00.000Z, and the answer is turned back into the
        // short form for the field.
        QCOMPARE(body.value("data")[QLatin1String("scheduledAt")].toString(), QStringLiteral("2025-06-01T22:30:00.000Z"));
        Reply::json(f.call(), {{"draft", draft(9, body.value("data").toObject())}});
        // The saved draft 9 goes in front of draft 1 and becomes the selected one.
        QCOMPARE(desk.shownDrafts().first().id, QJsonValue(9));
        QCOMPARE(desk.selected()->id, QJsonValue(9));
        QCOMPARE(desk.noticeText(), QStringLiteral("Draft saved. Nothing has been published."));
        QCOMPARE(desk.plannedTime(), QStringLiteral("2025-06-01T22:30"));

        // Another mode sends no time but keeps the field's text.
        desk.setField(ReleaseField::Mode, QStringLiteral("manual"));
        desk.save();
        body = sent(f.call());
        QVERIFY(body.value("data")[QLatin1String("scheduledAt")].isNull());
        QCOMPARE(body.value("id"), QJsonValue(9));
        // The revision received with the last answer goes along with the id, so the server can
        // tell whether the draft has moved on since.
        QCOMPARE(body.value("revision"), QJsonValue(4));
        QCOMPARE(desk.plannedTime(), QStringLiteral("2025-06-01T22:30"));

        // The save is refused. The form keeps the user's edits and still counts as changed, so
        // nothing typed is lost.
        f.call()->reply(409, R"({"error":"The draft was changed meanwhile."})");
        QCOMPARE(desk.errorText(), QStringLiteral("The draft was changed meanwhile."));
        QVERIFY(desk.isChanged());
        QCOMPARE(desk.formText(ReleaseField::Mode), QStringLiteral("manual"));
    }

    void lockedDraftCannotBeEdited()
    {
        Fixture f;
        ReleaseDesk desk(f.context, QString(), 0);
        // The queue state alone locks the draft; its content is the same as in the other tests.
        f.answerList({draft(1, data(), {{"queueState", "scheduled"}})});
        desk.select(f.key(1));
        QVERIFY(!desk.fieldsEnabled());
        // The lock is enforced in setField() too, not just by disabling the fields.
        desk.setField(ReleaseField::Title, QStringLiteral("No"));
        QVERIFY(!desk.isChanged());
        // The parts are the version with a "v" in front, the state in words, and the mode.
        QCOMPARE(desk.entryLine(desk.selected().value()), QStringLiteral("v1.2.0 · Publication scheduled · manual"));
        QCOMPARE(desk.publicationNote(), QStringLiteral("Publication scheduled"));
        QVERIFY(!desk.publicationEnabled());
    }

    void localTestSendsTheWordOnlyInConfirm_data()
    {
        QTest::addColumn<bool>("already");
        QTest::addColumn<QString>("notice");
        QTest::newRow("first") << false << "Test News and in-app notification published. Game version unchanged.";
        QTest::newRow("again") << true << "Test already published; no duplicate sent.";
    }
    void localTestSendsTheWordOnlyInConfirm()
    {
        QFETCH(bool, already);
        Fixture f;
        ReleaseDesk desk(f.context, QString(), 0);
        f.answerList({draft(1)});
        desk.select(f.key(1));
        QCOMPARE(desk.testText(), QStringLiteral("Ready for local communication test."));
        // With the question not open, this call must be ignored, so no request is pending
        // afterwards.
        desk.confirmTest(); // not without the question
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/staff/releases")), 0);
        desk.openTestConfirmation();
        QVERIFY(desk.showsTestQuestion());
        desk.confirmTest();
        // The question closes as soon as the request is sent, before the answer is in.
        QVERIFY(!desk.isTestConfirmationShown());
        // The macro has to expand to a string literal, as QStringLiteral accepts nothing else.
        QCOMPARE(sent(f.call()), QJsonObject({{"action", "test-publish"}, {"id", 1}, {"revision", 4},
                                             {"confirm", QStringLiteral(KELDROWN_LOCAL_TEST_CONFIRM)}}));
        // In both rows the draft comes back as published with revision 5; only alreadyPublished
        // differs, and it changes the notice alone.
        Reply::json(f.call(), {{"draft", draft(1, data(), {{"testPublished", true}, {"revision", 5}})},
                               {"alreadyPublished", already}});
        QTEST(desk.noticeText(), "notice");
        QCOMPARE(desk.testText(), QStringLiteral("Already published."));
        QCOMPARE(desk.entryLine(desk.shownDrafts().first()), QStringLiteral("v1.2.0 · Test published · manual"));
    }

    void nightlySimulationEndsWithItsTrace()
    {
        Fixture f;
        ReleaseDesk desk(f.context, QString(), 0);
        const QJsonObject nightly = data({{"mode", "nightly-restart"}});
        f.answerList({draft(1, nightly)});
        desk.select(f.key(1));
        QCOMPARE(desk.nightlyNote(), QStringLiteral("Ready to queue."));
        // A result can be simulated only once the draft is queued.
        QVERIFY(!desk.canSimulate());
        desk.queueNightly();
        // Queueing sends its own confirmation word without asking first, and carries no outcome,
        // since that is chosen in the next step.
        QCOMPARE(sent(f.call()).value("confirm").toString(), QStringLiteral(KELDROWN_NIGHTLY_TEST_CONFIRM));
        QVERIFY(!sent(f.call()).contains("outcome"));
        Reply::json(f.call(), {{"draft", draft(1, nightly, {{"nightlyState", "queued"}})}});
        QCOMPARE(desk.noticeText(), QStringLiteral("Queued for a simulated nightly restart. Nothing published."));
        QCOMPARE(desk.nightlyNote(), QStringLiteral("Queued. Choose a simulation result."));
        // Once queued, the draft cannot be queued a second time.
        QVERIFY(!desk.canQueueNightly());

        desk.simulate(ReleaseDesk::Outcome::Failure);
        QCOMPARE(sent(f.call()).value("outcome").toString(), QStringLiteral("failure"));
        // The steps in the trace are joined with arrows, and a fixed sentence about nothing being
        // published follows them.
        Reply::json(f.call(), {{"draft", draft(1, nightly, {{"nightlyState", "failed"}})},
                               {"trace", QJsonArray{"Queued", "Servers stopped", "Rolled back"}}});
        QCOMPARE(desk.noticeText(), QStringLiteral("Queued → Servers stopped → Rolled back. No News or notification published."));
        QCOMPARE(desk.entryLine(desk.shownDrafts().first()), QStringLiteral("v1.2.0 · Nightly failed · nightly-restart"));
        // A failed run is final for this draft, so the note points to a new one instead of
        // offering a retry.
        QCOMPARE(desk.nightlyNote(), QStringLiteral("Test finished. Create a new draft."));
    }

    void publicationAsksFirst()
    {
        Fixture f;
        ReleaseDesk desk(f.context, QString(), 0);
        f.answerList({draft(1)});
        desk.select(f.key(1));
        QCOMPARE(desk.publicationButtonText(), QStringLiteral("Publish News now"));
        // Publishing only opens the question; the request waits for the answer, and a rejection
        // sends nothing.
        desk.publish();
        QCOMPARE(f.prompts.oldest().text, QStringLiteral("Publish this News article and send notifications to active players?"));
        f.prompts.reject();
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/staff/releases")), 0);
        desk.publish();
        f.prompts.accept();
        // No confirmation word here, unlike the two test actions: the user's answer to the prompt
        // is what guards this one.
        QCOMPARE(sent(f.call()), QJsonObject({{"action", "release-now"}, {"id", 1}, {"revision", 4}}));
        desk.select(f.key(1)); // ignored while busy
        QVERIFY(f.prompts.openCount() == 0);
        Reply::json(f.call(), {{"draft", draft(1, data(), {{"queueState", "published"}})}});
        // The state word in the notice is taken from the reply, and the same state closes the
        // action below.
        QCOMPARE(desk.noticeText(), QStringLiteral("Publication status: published. Refresh to check the latest status."));
        QVERIFY(!desk.publicationEnabled());
    }
};

QTEST_GUILESS_MAIN(ReleaseDeskTest)
#include "tst_ReleaseDesk.moc"
