/*
 * Tests the board's logic without widgets: filtering, moving, editing, deleting and the handling
 * of failures. A test loads tasks by answering the waiting request, calls the board as a view
 * would, and then inspects the request body or the board's state. Loads and actions use the same
 * path and differ by method, so the fixture tells them apart. An action is followed by a fresh
 * load, and the board shows the outcome only once that load is answered.
 */
#include "ProjectBoard.h"
#include "SignedInFixture.h"
#include "WorkflowSync.h"

#include <QtTest>

namespace {

// Fills every field the board knows, so a test that needs something unusual changes or adds just
// that one.
QJsonObject task(const QString &id, const QString &stage, const QString &priority, const QString &title,
                 const QString &assignee = QString())
{
    return {{"id", id}, {"title", title}, {"description", ""}, {"assignee", assignee}, {"due", ""},
            {"priority", priority}, {"stage", stage}, {"history", QJsonArray{"created"}}};
}

// Two tasks in Backlog, one in Review, one in Done, and t5 in a stage that has no column. That
// last one makes the column counts differ from the total.
const QJsonArray Board{
    task("t1", "Backlog", "High", "Plan the winter event", "Ada"),
    task("t2", "Backlog", "Low", "Review the rules"),
    task("t3", "Review", "Normal", "Lobby banners", "Brook"),
    task("t4", "Done", "Urgent", "Spawn portal"),
    task("t5", "Archived", "Normal", "Old thing"),
};

// As a base class, the signed-in part is built before the board that uses its context and
// destroyed after it.
struct Fixture : SignedInFixture
{
    Fixture() : board(context) {}

    void load(const QJsonArray &tasks = Board) { Reply::json(call("/workflow/boards"), {{"tasks", tasks}}); }
    // The newest waiting request when it is an action; loads share the path.
    ScriptedCall *post() const
    {
        // Gives null when the newest waiting request is a load or when nothing waits, so !post()
        // means that no action is pending.
        ScriptedCall *newest = transport.newest("/workflow/boards");
        return newest && newest->request.method == "POST" ? newest : nullptr;
    }
    QList<int> counts() const
    {
        QList<int> counts;
        for (const ProjectBoard::Column &column : board.columns())
            counts.append(column.count);
        return counts;
    }

    ProjectBoard board;
};

} // namespace

class ProjectBoardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filtersAndCounts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QList<int>>("counts");
        // The columns hold 2 + 1 + 1 = 4 of the five tasks; t5 appears in none.
        QTest::newRow("no filter") << "" << "All priorities" << QList<int>{2, 0, 0, 1, 1};
        // t3 and t5 are both Normal, but only t3 has a column to be counted in.
        QTest::newRow("priority") << "" << "Normal" << QList<int>{0, 0, 0, 1, 0};
        QTest::newRow("text in title, any case") << "WINTER" << "All priorities" << QList<int>{1, 0, 0, 0, 0};
        QTest::newRow("text in assignee") << "brook" << "All priorities" << QList<int>{0, 0, 0, 1, 0};
        // The match runs from the end of t1's title into its assignee. The description that task()
        // places between them is empty.
        QTest::newRow("text across fields") << "event  ada" << "All priorities" << QList<int>{1, 0, 0, 0, 0};
        // The text finds only t1, which is High, so the Low filter leaves nothing.
        QTest::newRow("both must hold") << "winter" << "Low" << QList<int>{0, 0, 0, 0, 0};
    }
    void filtersAndCounts()
    {
        QFETCH(QString, search);
        QFETCH(QString, priority);
        Fixture f;
        QCOMPARE(f.board.progressText(), QStringLiteral("0 / 0 completed"));
        // All five columns exist before the first load, with nothing in them.
        QCOMPARE(f.counts(), (QList<int>{0, 0, 0, 0, 0}));
        f.load();
        f.board.setSearchText(search);
        f.board.setPriorityFilter(priority);
        QTEST(f.counts(), "counts");
        // The progress line counts every task, the unknown stage too, whatever the filters.
        QCOMPARE(f.board.progressText(), QStringLiteral("1 / 5 completed"));
    }

    void cardsShowPriorityToneAssigneeAndDue()
    {
        Fixture f;
        QJsonObject due = task("t9", "To do", "Whatever", "Due soon");
        due["due"] = "2027-01-31";
        f.load({task("t1", "To do", "Urgent", "A", "Ada"), task("t2", "To do", "Normal", "B"), due});
        // Column 1 is "To do", and its cards keep the order of the loaded tasks.
        const QList<ProjectBoard::Card> cards = f.board.columns()[1].cards;
        QCOMPARE(cards[0].tone, ProjectBoard::Tone::Red);
        QCOMPARE(cards[0].assignee, QStringLiteral("Ada"));
        QCOMPARE(cards[1].tone, ProjectBoard::Tone::Blue);
        QCOMPARE(cards[1].assignee, QStringLiteral("Unassigned"));
        // Without a date the text is empty, with no "Due: " prefix left standing.
        QCOMPARE(cards[1].due, QString());
        // A priority the board does not know gets the muted tone instead of being rejected.
        QCOMPARE(cards[2].tone, ProjectBoard::Tone::Muted);
        QCOMPARE(cards[2].due, QStringLiteral("Due: 2027-01-31"));
    }

    void dropOnAnotherColumnSendsTheTaskAsHeld()
    {
        Fixture f;
        QJsonObject odd = task("t1", "Backlog", "High", "Plan");
        // Fields unknown to the board. The server receives the whole task on a move, so dropping
        // them here would lose them there.
        odd["colour"] = "teal";
        odd["links"] = QJsonArray{1, 2};
        f.load({odd});

        f.board.startDrag("t1");
        // A drop ends the drag even when it changes nothing, which is why the next drop has no
        // task to move.
        f.board.dropOn("Backlog");
        QVERIFY(f.board.draggedId().isEmpty());
        QVERIFY(!f.post()); // the same column sends nothing
        f.board.dropOn("Review");
        QVERIFY(!f.post()); // no drag recorded any more

        f.board.startDrag("t1");
        f.board.dropOn("Review");
        QJsonObject expected = odd;
        // Only the stage may differ from the task as it was loaded.
        expected["stage"] = "Review";
        const QJsonObject body = QJsonDocument::fromJson(f.post()->request.body).object();
        QCOMPARE(body, QJsonObject({{"action", "task"}, {"id", "t1"}, {"task", expected}}));
        QCOMPARE(f.board.columns()[0].count, 1); // stays until the load after the action
    }

    void keyboardMovesOneColumnWithinTheBoard()
    {
        Fixture f;
        f.load();
        // t1 is in the first column and t4 in the last, so both moves would leave the board and
        // are ignored without wrapping round.
        f.board.shift("t1", -1);
        QVERIFY(!f.post());
        f.board.shift("t4", 1);
        QVERIFY(!f.post());
        // From Review the next column is Done.
        f.board.shift("t3", 1);
        QCOMPARE(QJsonDocument::fromJson(f.post()->request.body).object()["task"].toObject()["stage"],
                 QJsonValue("Done"));
    }

    void editorSavesUnknownFieldsAndUntrimmedTitle()
    {
        Fixture f;
        QJsonObject odd = task("t1", "Backlog", "High", "Plan");
        odd["extra"] = QJsonObject{{"nested", true}};
        f.load({odd});
        f.board.open("t1");
        QVERIFY(f.board.editorHoldsExistingTask());
        // A copy of the editor's task: changes reach the board only through edit().
        BoardTask edited = *f.board.editor();
        // Spaces alone do not make a title. save() is called anyway to show that it checks the
        // rule itself and does not rely on a disabled button.
        edited.title = "   ";
        f.board.edit(edited);
        QVERIFY(!f.board.canSave());
        f.board.save();
        QVERIFY(!f.post());
        edited.title = "  Plan it  ";
        f.board.edit(edited);
        // The poll answers with the standard board, where t1 is titled "Plan the winter event" and
        // has no extra field. The values checked after the save can therefore come only from the
        // editor.
        f.clock.advance(WorkflowSync::PeriodMs);
        f.load(); // a load never touches the editor's copy
        QCOMPARE(f.board.editor()->title, QStringLiteral("  Plan it  "));
        f.board.save();
        ScriptedCall *post = f.post();
        const QJsonObject sent = QJsonDocument::fromJson(post->request.body).object()["task"].toObject();
        // Spaces are ignored when judging whether the title is empty, yet they are sent as typed.
        QCOMPARE(sent["title"], QJsonValue("  Plan it  "));
        QCOMPARE(sent["extra"], odd["extra"]);
        QCOMPARE(sent["history"], odd["history"]);

        post->reply(500);
        QCOMPARE(f.board.errorText(), QStringLiteral("Error: API 500"));
        QVERIFY(f.board.editor()); // stays open with its content
        f.board.save();
        Reply::json(f.post(), {{"ok", true}});
        QVERIFY(f.board.editor()); // until the load after the action
        // This answers the load that follows the successful action; the clock is not moved for it.
        f.load();
        QVERIFY(!f.board.editor());
        QVERIFY(f.board.errorText().isEmpty());
    }

    void newTaskHasAFreshIdAndNoDeleteUntilLoaded()
    {
        Fixture f;
        f.load({});
        f.board.openNew("Review");
        const BoardTask fresh = *f.board.editor();
        QCOMPARE(fresh.stage, QStringLiteral("Review"));
        QCOMPARE(fresh.priority, QStringLiteral("Normal"));
        // A string that is not a UUID parses to a null one, whose version is not Random, so this
        // checks the format as well as the kind.
        QCOMPARE(QUuid::fromString(fresh.id).version(), QUuid::Random);
        QVERIFY(!f.board.editorHoldsExistingTask());
        // Opening another new task replaces the one in the editor, with its own id and the default
        // stage.
        f.board.openNew();
        QVERIFY(f.board.editor()->id != fresh.id);
        QCOMPARE(f.board.editor()->stage, QStringLiteral("Backlog"));
        const QJsonObject sent = fresh.toJson();
        // QJsonObject keeps its keys sorted, so the expected list is alphabetical.
        QCOMPARE(sent.keys(), (QStringList{"assignee", "description", "due", "history", "id", "priority", "stage", "title"}));
        QCOMPARE(sent["history"], QJsonValue(QJsonArray()));

        f.clock.advance(WorkflowSync::PeriodMs);
        // The task comes back as if the server had stored it. Whether a task exists depends on the
        // loaded list, not on how the editor was opened.
        f.load({fresh.toJson()});
        f.board.open(fresh.id);
        QVERIFY(f.board.editorHoldsExistingTask());
    }

    void deleteAsksFirst()
    {
        Fixture f;
        f.load();
        f.board.open("t2");
        f.board.requestDelete();
        QCOMPARE(f.prompts.oldest().text, QStringLiteral("Delete this task?"));
        f.prompts.reject();
        // Refusing the prompt sends nothing, and the editor stays on t2 so that the deletion can
        // be asked for again.
        QVERIFY(!f.post());
        f.board.requestDelete();
        f.prompts.accept();
        QCOMPARE(QJsonDocument::fromJson(f.post()->request.body).object(),
                 QJsonObject({{"action", "delete"}, {"id", "t2"}}));
        f.post()->reply(404);
        QCOMPARE(f.board.errorText(), QStringLiteral("Error: API 404"));
        // A failed deletion leaves the editor open, just as a failed save does.
        QVERIFY(f.board.editor());
    }

    void failedLoadKeepsTheListAndTheError()
    {
        Fixture f;
        f.load();
        f.clock.advance(WorkflowSync::PeriodMs);
        f.call("/workflow/boards")->reply(503);
        QCOMPARE(f.board.errorText(), QStringLiteral("Error: API 503"));
        // All five tasks survive the failed load, including the one without a column.
        QCOMPARE(f.board.tasks().size(), 5);
        f.clock.advance(WorkflowSync::PeriodMs);
        f.load({});
        QCOMPARE(f.board.errorText(), QStringLiteral("Error: API 503")); // only an action clears it
        // The later load succeeds and replaces the list, even with an empty one, while the old
        // error stays on show.
        QVERIFY(f.board.tasks().isEmpty());
    }
};

// The board logic needs no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(ProjectBoardTest)
#include "tst_ProjectBoard.moc"
