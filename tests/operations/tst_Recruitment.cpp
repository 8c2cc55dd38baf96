/*
 * Exercises the recruitment state without widgets, against scripted replies and a clock that the
 * tests advance. An action sends a POST; once that is answered with 200, a load of the whole data
 * follows and is answered too, which is what finish() does in one call. The tests then compare the
 * request bodies with the state left behind: selection, editor, typed texts and error. The form
 * builder tests work on copies of the edited position and hand each copy back whole.
 */
#include "Recruitment.h"
#include "SignedInFixture.h"
#include "WorkflowSync.h"

#include <QtTest>

namespace {

// The adjacent raw strings join into one JSON document, so the commas at their ends belong to it.
// Tests rely on the ids p1, a1 and a2 and on the order of the two applications.
const QByteArray Data = R"({"positions":[{"id":"p1","title":"Moderator","description":"Kind","open":true,)"
                        R"("questions":[{"id":"q1","label":"Age","kind":"number","required":true,"options":""}]}],)"
                        R"("applications":[{"id":"a1","title":"Moderator","player":"Mira","status":"Submitted",)"
                        R"("rating":2,"answers":[{"label":"Age","value":""}],"notes":[],"audit":[],"messages":[]},)"
                        R"({"id":"a2","title":"Builder","player":"Oak","status":"Interview","rating":4,"answers":[],)"
                        R"("notes":[],"audit":[],"messages":[]}]})";

// Constructing the recruitment object starts its first load, which the constructor body answers at
// once, so each test begins with Data in place.
struct Fixture : SignedInFixture
{
    Fixture() : recruitment(context) { call("/workflow/recruitment")->reply(200, Data); }

    // Looks only at the newest request for the path and returns null when that is not a POST.
    // Tests use it both to reach the action just sent and to prove that none was sent.
    ScriptedCall *post() const
    {
        ScriptedCall *newest = transport.newest("/workflow/recruitment");
        return newest && newest->request.method == "POST" ? newest : nullptr;
    }
    // Dereferences post() unchecked, so it may be called only while the newest request is a POST;
    // after finish() it no longer is.
    QJsonObject sent() const { return QJsonDocument::fromJson(post()->request.body).object(); }
    // Answers the action and the load that follows it.
    void finish(const QByteArray &answer = "{}")
    {
        // The action has to be answered first, while it is still the newest request; its answer
        // brings on the load that the next line replies to.
        post()->reply(200, answer);
        call("/workflow/recruitment")->reply(200, Data);
    }

    // As a member of the derived struct it is built after the context in the base and destroyed
    // before it.
    Recruitment recruitment;
};

} // namespace

class RecruitmentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saveRuleOfTheFormBuilder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("savable");
        QTest::newRow("complete") << "Host" << "Why?" << "long" << "" << true;
        QTest::newRow("blank title") << "  " << "Why?" << "long" << "" << false;
        QTest::newRow("blank label") << "Host" << " \t" << "text" << "" << false;
        // Options holding only spaces and line breaks count as none, which matters for a choice;
        // the text kinds in other rows are savable with no options.
        QTest::newRow("choice without options") << "Host" << "Pick" << "choice" << " \n " << false;
        QTest::newRow("choice with options") << "Host" << "Pick" << "choice" << "A\nB" << true;
        QTest::newRow("options left from choice") << "Host" << "Pick" << "boolean" << "" << true;
    }
    void saveRuleOfTheFormBuilder()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, kind);
        QFETCH(QString, options);
        Fixture f;
        f.recruitment.newPosition();
        f.recruitment.addQuestion();
        // This is a copy, so the changes below reach the editor only through edit(), which
        // replaces the whole position.
        RecruitmentPosition position = *f.recruitment.editor();
        position.title = title;
        position.questions[0].label = label;
        position.questions[0].kind = kind;
        position.questions[0].options = options;
        f.recruitment.edit(position);
        QTEST(f.recruitment.canSavePosition(), "savable");
    }

    void newPositionIsSavedWholeAndSelected()
    {
        Fixture f;
        // Starts on the other tab with an application chosen, so that the switch to Positions made
        // by newPosition is visible.
        f.recruitment.setTab(Recruitment::Tab::Applications);
        f.recruitment.choose("a1");
        f.recruitment.newPosition();
        QCOMPARE(f.recruitment.tab(), Recruitment::Tab::Positions);
        QVERIFY(f.recruitment.editor());
        f.recruitment.addQuestion();
        RecruitmentPosition position = *f.recruitment.editor();
        // The ids are random UUIDs given before anything is sent, which lets the new position be
        // selected by id after saving.
        QCOMPARE(QUuid::fromString(position.id).version(), QUuid::Random);
        QCOMPARE(QUuid::fromString(position.questions[0].id).version(), QUuid::Random);
        QVERIFY(position.questions[0].required);
        position.title = " Host ";
        position.questions[0].label = "Pick";
        position.questions[0].kind = "choice";
        position.questions[0].options = "A\nB";
        f.recruitment.edit(position);
        position.questions[0].kind = "text"; // the typed options still go out
        f.recruitment.edit(position);
        f.recruitment.savePosition();
        // Read before finish(), because sent() needs the POST to be the newest request. The title
        // goes out with its spaces, unlike notes and messages, which are trimmed.
        const QJsonObject sent = f.sent();
        QCOMPARE(sent["action"], QJsonValue("position"));
        QCOMPARE(sent["position"].toObject()["title"], QJsonValue(" Host "));
        QCOMPARE(sent["position"].toObject()["questions"].toArray()[0].toObject()["options"], QJsonValue("A\nB"));

        f.finish("false"); // not done: the editor stays
        QVERIFY(f.recruitment.editor());
        f.recruitment.savePosition();
        f.finish();
        QVERIFY(!f.recruitment.editor());
        // The new id is selected although the load answered in finish() contains only p1, so the
        // lookup finds nothing and the placeholder is shown.
        QCOMPARE(f.recruitment.selectedId(), position.id);
        QVERIFY(!f.recruitment.selectedPosition()); // not in the data yet
        QCOMPARE(f.recruitment.detailPlaceholder(), QStringLiteral("Select a position."));
    }

    // An answer is judged like a JavaScript condition: null, false, zero and the empty string are
    // not done, while even an empty object is.
    void doneRule_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("done");
        QTest::newRow("object") << QByteArray("{}") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("number") << QByteArray("3") << true;
        QTest::newRow("text") << QByteArray("\"ok\"") << true;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("empty text") << QByteArray("\"\"") << false;
    }
    // Uses the note field as the witness: it is cleared only when the action counts as done. The
    // HTTP status is 200 in each row, so the body alone decides.
    void doneRule()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        f.recruitment.setTab(Recruitment::Tab::Applications);
        f.recruitment.choose("a1");
        f.recruitment.setNoteText("  Calm  ");
        f.recruitment.addNote();
        // Compares the whole object, so an extra field would fail as well. The note typed with
        // spaces around it is sent trimmed.
        QCOMPARE(f.sent(), QJsonObject({{"action", "note"}, {"id", "a1"}, {"text", "Calm"}}));
        f.finish(answer);
        QTEST(f.recruitment.noteText().isEmpty(), "done");
    }

    void applicationActions()
    {
        Fixture f;
        f.recruitment.setTab(Recruitment::Tab::Applications);
        QCOMPARE(f.recruitment.applicationsTabText(), QStringLiteral("Applications (2)"));
        QCOMPARE(f.recruitment.entries()[1].detail, QStringLiteral("Oak · Interview"));
        f.recruitment.choose("a2");
        f.recruitment.setRating(5);
        QCOMPARE(f.sent(), QJsonObject({{"action", "rating"}, {"id", "a2"}, {"rating", 5}}));
        // JSON has a single number type in Qt, so isDouble is the check that the rating is a
        // number and not a string.
        QVERIFY(f.sent()["rating"].isDouble());
        f.finish();
        f.recruitment.setStatus("Accepted");
        QCOMPARE(f.sent(), QJsonObject({{"action", "status"}, {"id", "a2"}, {"status", "Accepted"}}));
        f.post()->reply(403);
        QCOMPARE(f.recruitment.errorText(), QStringLiteral("Error: API 403"));

        f.recruitment.setMessageText("   ");
        QVERIFY(!f.recruitment.canSendMessage());
        // Called although canSendMessage is false, to show that sendMessage itself holds back a
        // blank text.
        f.recruitment.sendMessage();
        QVERIFY(!f.post());
        f.recruitment.setMessageText(" Friday? ");
        f.recruitment.sendMessage();
        // Only the request carries the trimmed text; the field keeps what was typed until the
        // sending succeeds.
        QCOMPARE(f.sent()["text"], QJsonValue("Friday?"));
        f.post()->reply(500);
        QCOMPARE(f.recruitment.messageText(), QStringLiteral(" Friday? ")); // kept on failure
        // Sends the kept text again without retyping. Success then clears both the field and the
        // error left by the failure.
        f.recruitment.sendMessage();
        f.finish();
        QVERIFY(f.recruitment.messageText().isEmpty());
        QVERIFY(f.recruitment.errorText().isEmpty());
    }

    // The selection is remembered as an id and looked up again in each load: it finds nothing
    // while p1 is missing and finds it again once p1 returns.
    void selectionFollowsLoadsById()
    {
        Fixture f;
        f.recruitment.choose("p1");
        QCOMPARE(f.recruitment.selectedPosition()->title, QStringLiteral("Moderator"));
        f.recruitment.editSelected();
        RecruitmentPosition copy = *f.recruitment.editor();
        copy.title = "Changed";
        f.recruitment.edit(copy);
        // Advancing the clock by one period sets off the next load, which the following line
        // answers with empty lists.
        f.clock.advance(WorkflowSync::PeriodMs);
        f.call("/workflow/recruitment")->reply(200, R"({"positions":[],"applications":[]})");
        QVERIFY(!f.recruitment.selectedPosition());
        QCOMPARE(f.recruitment.editor()->title, QStringLiteral("Changed")); // loads leave the editor alone
        f.recruitment.cancelEditor();
        f.clock.advance(WorkflowSync::PeriodMs);
        f.call("/workflow/recruitment")->reply(200, Data);
        QCOMPARE(f.recruitment.selectedPosition()->title, QStringLiteral("Moderator"));
        // Changing the tab drops the remembered id, because an id from one list means nothing in
        // the other.
        f.recruitment.setTab(Recruitment::Tab::Applications);
        QVERIFY(f.recruitment.selectedId().isEmpty());
    }
};

QTEST_GUILESS_MAIN(RecruitmentTest)
#include "tst_Recruitment.moc"
