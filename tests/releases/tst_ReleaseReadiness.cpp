/*
 * Tests the three functions that judge a release State: testText and nightlyText, which return a
 * message or an empty string when nothing stands in the way, and publicationReady, which returns a
 * bool. Each _data function pairs a Change with an expected result. The test function of the same
 * name then builds a passing State with readyFor, applies the Change and compares. Rows share
 * nothing, since each one starts from a fresh State, so a row needs to spell out only what differs
 * from a ready draft.
 */
#include "ReleaseReadiness.h"

#include <QtTest>

#include <functional>

using State = ReleaseReadiness::State;
using Change = std::function<void(State &)>;
// Lets QTest store a Change in a table column and hand it back through QFETCH.
Q_DECLARE_METATYPE(Change)

namespace {

// A saved manual draft that both rules would let through, apart from its mode.
State readyFor(const QString &mode)
{
    State state;
    // All three switches start on, so a row that expects a "disabled" result has to turn its own
    // switch off.
    state.queueEnabled = state.testEnabled = state.nightlyEnabled = true;
    state.form = ReleaseField::newDraftData();
    state.form.insert(ReleaseField::Version, "1.4.0");
    state.form.insert(ReleaseField::Title, "Spring");
    state.form.insert(ReleaseField::NewsTitle, "Spring is here");
    state.form.insert(ReleaseField::NewsBody, "All about it");
    state.form.insert(ReleaseField::Notification, "Read the news");
    // The mode is the one part the callers choose, because the local test demands "manual" and the
    // nightly simulation "nightly-restart"; no single value would pass both.
    state.form.insert(ReleaseField::Mode, mode);
    ReleaseDraft draft;
    draft.id = 1;
    // Taken after the last insert, so the saved data holds the same values as the form. A row that
    // wants unsaved edits sets the changed flag; editing the form alone does not raise it here.
    draft.data = state.form;
    state.selected = draft;
    return state;
}

// Builds a Change that overwrites one form field. The value is captured by copy because the row
// runs after its _data function has returned. The name is a QLatin1String, which owns no
// characters, so it must refer to text that lives on, such as a constant.
Change set(QLatin1String name, const QJsonValue &value)
{
    return [name, value](State &s) { s.form.insert(name, value); };
}

} // namespace

class ReleaseReadinessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testRows_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("text");
        QTest::newRow("ready") << Change([](State &) {}) << "";
        // Each row also meets the rows below it, so the first that applies wins.
        QTest::newRow("loading") << Change([](State &s) { s.loading = s.busy = true; s.testEnabled = false; }) << "Loading…";
        // Busy must win over the switched-off test, so a request in flight is reported first.
        QTest::newRow("busy") << Change([](State &s) { s.busy = true; s.testEnabled = false; }) << "Request in progress…";
        QTest::newRow("disabled") << Change([](State &s) { s.testEnabled = false; s.changed = true; })
                                  << "Local test disabled by API (check test mode and news permission).";
        // The draft is gone altogether here, so this answer has to come before anything that reads
        // the draft's fields.
        QTest::newRow("no draft") << Change([](State &s) { s.selected.reset(); }) << "Save the draft first.";
        // Unsaved edits give the same text as a missing draft, and they outrank the fact that the
        // draft was already tested.
        QTest::newRow("changed") << Change([](State &s) { s.changed = true; s.selected->testPublished = true; })
                                 << "Save the draft first.";
        // The wrong mode is set as well, to show that "Already published." comes before the advice
        // about the mode.
        QTest::newRow("published") << Change([](State &s) { s.selected->testPublished = true; s.form.insert(ReleaseField::Mode, "scheduled"); })
                                   << "Already published.";
        QTest::newRow("nightly mode") << set(ReleaseField::Mode, "nightly-restart") << "Select Manual release and save.";
        // The mode is still "manual" here; a planned time left in the form is enough to bring up
        // the mode message.
        QTest::newRow("saved planned time") << set(ReleaseField::ScheduledAt, "2025-06-01T22:30:00.000Z")
                                            << "Select Manual release and save.";
        // Both kinds of notes are filled and only the client one is named. The next row fills the
        // server notes alone to reach the second message.
        QTest::newRow("client changes") << Change([](State &s) {
            s.form.insert(ReleaseField::ClientNotes, "mods");
            s.form.insert(ReleaseField::ServerNotes, "worlds");
        }) << "Clear Client changes and save.";
        QTest::newRow("server changes") << set(ReleaseField::ServerNotes, "worlds") << "Clear Server changes and save.";
        // Spaces alone count as blank, although the string has a length of 2 and would fit the
        // range of 1 to 153.
        QTest::newRow("blank title") << set(ReleaseField::NewsTitle, "  ") << "Enter News title (1–153 characters).";
        // Upper edge of the title: 153 characters pass here and 154 fail in the next row.
        QTest::newRow("title of 153") << set(ReleaseField::NewsTitle, QString(153, 't')) << "";
        QTest::newRow("title of 154") << set(ReleaseField::NewsTitle, QString(154, 't'))
                                      << "Enter News title (1–153 characters).";
        QTest::newRow("blank article") << set(ReleaseField::NewsBody, "\n") << "Enter News article.";
        QTest::newRow("blank notification") << set(ReleaseField::Notification, "") << "Enter Notification.";
        // The test has no limits of the nightly simulation.
        QTest::newRow("notification of 300") << set(ReleaseField::Notification, QString(300, 'n')) << "";
        // Together with the row above, this pins the difference from nightlyRows_data, where a
        // notification of 294 and an article of 19901 characters are refused.
        QTest::newRow("article of 20000") << set(ReleaseField::NewsBody, QString(20000, 'a')) << "";
    }
    void testRows()
    {
        QFETCH(Change, change);
        State state = readyFor(QStringLiteral("manual"));
        change(state);
        // QTEST compares with the "text" column of the current row, so that column needs no
        // QFETCH.
        QTEST(ReleaseReadiness::testText(state), "text");
    }

    void nightlyRows_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("text");
        QTest::newRow("ready") << Change([](State &) {}) << "";
        // Loading shares the busy text here, unlike in testText, which has its own "Loading…". It
        // also wins over the disabled switch.
        QTest::newRow("loading") << Change([](State &s) { s.loading = true; s.nightlyEnabled = false; }) << "Request in progress…";
        QTest::newRow("busy") << Change([](State &s) { s.busy = true; }) << "Request in progress…";
        // With the draft missing too, the disabled switch is still what gets reported.
        QTest::newRow("disabled") << Change([](State &s) { s.nightlyEnabled = false; s.selected.reset(); })
                                  << "Local nightly test disabled.";
        QTest::newRow("changed") << Change([](State &s) { s.changed = true; }) << "Save the draft first.";
        // Both end states must give the same message. The lambda keeps only the pointer, which
        // stays valid because string literals live for the whole run.
        for (const char *finished : {"failed", "succeeded"}) {
            QTest::addRow("%s", finished) << Change([finished](State &s) {
                s.selected->nightlyState = QLatin1String(finished);
                // A mode that would otherwise be refused, to show that a finished test is reported
                // before the mode.
                s.form.insert(ReleaseField::Mode, "manual");
            }) << "Test finished. Create a new draft.";
        }
        // A draft that went through the local test is finished for the nightly simulation too,
        // even with no nightly state set.
        QTest::newRow("test published") << Change([](State &s) { s.selected->testPublished = true; })
                                        << "Test finished. Create a new draft.";
        // Waiting in the queue does not block this text, while publication_data expects the same
        // state to block publication.
        QTest::newRow("queued is not finished") << Change([](State &s) { s.selected->nightlyState = "queued"; }) << "";
        QTest::newRow("manual mode") << set(ReleaseField::Mode, "manual") << "Select At nightly restart and save.";
        // Game changes do not block the simulation.
        QTest::newRow("client changes") << set(ReleaseField::ClientNotes, "mods") << "";
        // One message covers all three fields, so these rows show that a limit was hit but not
        // which one.
        const QString limits = QStringLiteral("Enter News title, article and notification (max 293).");
        QTest::newRow("title of 154") << set(ReleaseField::NewsTitle, QString(154, 't')) << limits;
        // Edge of the article: 19900 characters pass and 19901 fail, which is tighter than the
        // 20000 that testText accepts.
        QTest::newRow("article of 19900") << set(ReleaseField::NewsBody, QString(19900, 'a')) << "";
        QTest::newRow("article of 19901") << set(ReleaseField::NewsBody, QString(19901, 'a')) << limits;
        QTest::newRow("blank article") << set(ReleaseField::NewsBody, " ") << limits;
        // Edge of the notification, matching the number in the message: 293 characters pass and
        // 294 fail.
        QTest::newRow("notification of 293") << set(ReleaseField::Notification, QString(293, 'n')) << "";
        QTest::newRow("notification of 294") << set(ReleaseField::Notification, QString(294, 'n')) << limits;
        QTest::newRow("blank notification") << set(ReleaseField::Notification, "") << limits;
    }
    void nightlyRows()
    {
        QFETCH(Change, change);
        // With "manual" instead, the "ready" row would get the mode message rather than an empty
        // text.
        State state = readyFor(QStringLiteral("nightly-restart"));
        change(state);
        QTEST(ReleaseReadiness::nightlyText(state), "text");
    }

    void publication_data()
    {
        QTest::addColumn<Change>("change");
        // Publication answers only yes or no, so these rows change one thing at a time; a second
        // fault would hide which of them caused the false.
        QTest::addColumn<bool>("ready");
        QTest::newRow("ready") << Change([](State &) {}) << true;
        // Publication depends on queueEnabled, not on the switches of the two tests, which stay on
        // here.
        QTest::newRow("queue disabled") << Change([](State &s) { s.queueEnabled = false; }) << false;
        QTest::newRow("loading") << Change([](State &s) { s.loading = true; }) << false;
        QTest::newRow("busy") << Change([](State &s) { s.busy = true; }) << false;
        QTest::newRow("changed") << Change([](State &s) { s.changed = true; }) << false;
        QTest::newRow("no draft") << Change([](State &s) { s.selected.reset(); }) << false;
        // A draft that has been through the local test can no longer be published.
        QTest::newRow("tested") << Change([](State &s) { s.selected->testPublished = true; }) << false;
        QTest::newRow("nightly queued") << Change([](State &s) { s.selected->nightlyState = "queued"; }) << false;
        QTest::newRow("client changes") << set(ReleaseField::ClientNotes, "mods") << false;
        QTest::newRow("blank news title") << set(ReleaseField::NewsTitle, " ") << false;
        QTest::newRow("blank notification") << set(ReleaseField::Notification, "") << false;
        // The publication takes the News limits, not the test's.
        QTest::newRow("title of 160") << set(ReleaseField::NewsTitle, QString(160, 't')) << true;
        // Publication accepts a scheduled draft, whereas the local test insists on manual mode.
        QTest::newRow("scheduled mode") << set(ReleaseField::Mode, "scheduled") << true;
    }
    void publication()
    {
        QFETCH(Change, change);
        State state = readyFor(QStringLiteral("manual"));
        change(state);
        QTEST(ReleaseReadiness::publicationReady(state), "ready");
    }
};

// Needs no GUI application, since the rules work on plain State values.
QTEST_GUILESS_MAIN(ReleaseReadinessTest)
#include "tst_ReleaseReadiness.moc"
