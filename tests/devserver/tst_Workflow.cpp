/*
 * Posts changes to a running server process and reads them back, so the checks see what the server
 * stored and not only how it answered. One server and one moderator's token, both set up in
 * initTestCase(), are shared by the tests through get(), post() and findById(). Qt Test runs the
 * slots in the order declared, so seededData() looks at the records before later tests touch them.
 * The refusals are table-driven: one row of refusals_data() is one run of refusals().
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QTest>

// The project board and recruitment over real HTTP: the seeded data, changes with their
// history and audit lines, and the refusals of malformed actions.
class tst_Workflow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void seededData();
    void taskRoundTripKeepsUnknownFields();
    void applicationChanges();
    void positionsAreSavedWhole();
    void refusals_data();
    void refusals();

private:
    // Reads m_token at the time of the call, so it is of use only once initTestCase() has signed
    // in.
    TestHttpReply get(const QString &path) const { return TestHttp::send("GET", m_server.apiUrl(path), m_token); }
    TestHttpReply post(const QString &path, const QJsonObject &body) const
    {
        return TestHttp::send("POST", m_server.apiUrl(path), m_token, body);
    }
    // An empty object means that no element has this id; the deletion check relies on that.
    QJsonObject findById(const QString &path, const QString &field, const QString &id) const;
    QStringList staffAuditActions() const;

    DevServerProcess m_server;
    QString m_token;
};

void tst_Workflow::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip the other tests, so they need not ask
    // again whether the server runs.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_token = m_server.signIn(QStringLiteral("moderator"));
    QVERIFY(!m_token.isEmpty());
}

QJsonObject tst_Workflow::findById(const QString &path, const QString &field, const QString &id) const
{
    // toArray() returns a value of its own, which the loop keeps alive after the reply it came
    // from is gone. A missing field gives an empty array, so the result is then the empty object.
    for (const QJsonValue &value : get(path).json().value(field).toArray()) {
        if (value.toObject().value("id").toString() == id)
            return value.toObject();
    }
    return {};
}

// Signs in as admin on each call and keeps that token local, so m_token stays the moderator's and
// the changes under test are still made in the moderator's name.
QStringList tst_Workflow::staffAuditActions() const
{
    const QString admin = m_server.signIn(QStringLiteral("admin"));
    QStringList actions;
    for (const QJsonValue &event : TestHttp::send("GET", m_server.apiUrl("/staff/audit"), admin).json().value("events").toArray())
        actions.append(event.toObject().value("action").toString());
    return actions;
}

void tst_Workflow::seededData()
{
    // Sets drop repeats and order. Comparing them whole asks that each stage and priority is used
    // by at least one seeded task and that no other value occurs.
    QSet<QString> stages, priorities;
    for (const QJsonValue &task : get("/workflow/boards").json().value("tasks").toArray()) {
        stages.insert(task.toObject().value("stage").toString());
        priorities.insert(task.toObject().value("priority").toString());
    }
    QCOMPARE(stages, (QSet<QString>{"Backlog", "To do", "In progress", "Review", "Done"}));
    QCOMPARE(priorities, (QSet<QString>{"Low", "Normal", "High", "Urgent"}));

    const QJsonObject recruitment = get("/workflow/recruitment").json();
    int open = 0;
    for (const QJsonValue &position : recruitment.value("positions").toArray()) {
        // The bool adds 1 for an open position and 0 for a closed one; a position without the
        // field counts as closed.
        open += position.toObject().value("open").toBool();
        QVERIFY(!position.toObject().value("questions").toArray().isEmpty());
    }
    QCOMPARE(open, 2);
    QCOMPARE(recruitment.value("applications").toArray().size(), 12);
}

void tst_Workflow::taskRoundTripKeepsUnknownFields()
{
    const QJsonObject extra{{"colour", "teal"}, {"links", QJsonArray{1, 2}}};
    // The title has blanks at both ends, the history is invented and "extra" is a field the server
    // has no rule for. The first two show what is kept and what is replaced, the last what is
    // passed through.
    QJsonObject task{{"id", "3b8e0c1e-2f0a-4a3b-9c9e-1f4b5d6a7e80"}, {"title", "  Spaced title "}, {"description", ""},
                     {"assignee", ""}, {"due", "2027-01-31"}, {"priority", "Normal"}, {"stage", "Backlog"},
                     {"history", QJsonArray{"forged line"}}, {"extra", extra}};
    // The id goes twice, beside the action and inside the task. The two must agree, or the answer
    // is the 400 of the "id mismatch" row.
    QCOMPARE(post("/workflow/boards", {{"action", "task"}, {"id", task["id"]}, {"task", task}}).status, 200);

    QJsonObject stored = findById("/workflow/boards", "tasks", task["id"].toString());
    QCOMPARE(stored.value("title"), QJsonValue("  Spaced title "));
    QCOMPARE(stored.value("extra").toObject(), extra);
    QStringList history;
    for (const QJsonValue &line : stored.value("history").toArray())
        history.append(line.toString());
    QCOMPARE(history.size(), 1); // the client's lines are not taken
    // Only the end of the line is compared, so the text before the separator is left open.
    QVERIFY2(history[0].endsWith(" · moderator created the task"), qPrintable(history[0]));

    // Sends back the object as the server gave it, with one field changed, the way a client edits
    // a task. The unknown fields have to survive this second save too.
    stored["stage"] = "Review";
    QCOMPARE(post("/workflow/boards", {{"action", "task"}, {"id", task["id"]}, {"task", stored}}).status, 200);
    stored = findById("/workflow/boards", "tasks", task["id"].toString());
    QCOMPARE(stored.value("extra").toObject(), extra);
    QVERIFY(stored.value("history").toArray().last().toString().endsWith("moderator moved the task to Review"));

    const TestHttpReply removed = post("/workflow/boards", {{"action", "delete"}, {"id", task["id"]}});
    QCOMPARE(removed.status, 200);
    QVERIFY(findById("/workflow/boards", "tasks", task["id"].toString()).isEmpty());
    // The audit line quotes the title with its blanks, which shows that the task's title was still
    // at hand when the deletion was logged.
    QVERIFY(staffAuditActions().contains("Board: task \"  Spaced title \" deleted"));
}

void tst_Workflow::applicationChanges()
{
    // A seeded application that no other test here changes. The count of five audit lines below
    // needs that: one from the start plus the four posts.
    const QString id = "app-02";
    QCOMPARE(post("/workflow/recruitment", {{"action", "status"}, {"id", id}, {"status", "Interview"}}).status, 200);
    QCOMPARE(post("/workflow/recruitment", {{"action", "rating"}, {"id", id}, {"rating", 5}}).status, 200);
    QCOMPARE(post("/workflow/recruitment", {{"action", "note"}, {"id", id}, {"text", "  Calm and clear.  "}}).status, 200);
    QCOMPARE(post("/workflow/recruitment", {{"action", "message"}, {"id", id}, {"text", "Friday?"}}).status, 200);

    const QJsonObject application = findById("/workflow/recruitment", "applications", id);
    QCOMPARE(application.value("status"), QJsonValue("Interview"));
    QCOMPARE(application.value("rating"), QJsonValue(5));
    // A note is stored without its outer blanks, unlike a task's title.
    QCOMPARE(application.value("notes").toArray().last(), QJsonValue("Calm and clear."));
    // The request named no author; the server adds it from the signed-in account.
    QCOMPARE(application.value("messages").toArray().last().toObject(),
             QJsonObject({{"author", "moderator"}, {"text", "Friday?"}}));
    QCOMPARE(application.value("audit").toArray().size(), 5); // applied, then one line per change
    QVERIFY(staffAuditActions().contains("Recruitment: rated 5 of 5 on the application of CopperFox"));
}

void tst_Workflow::positionsAreSavedWhole()
{
    // The question is of kind "text" yet carries options. They must come back as well, since the
    // whole object is compared: a field dropped, added or tidied on the server fails the test.
    const QJsonObject position{{"id", "6f1d2c3b-4a5e-4f60-8a7b-9c0d1e2f3a4b"}, {"title", "Event host"},
                               {"description", ""}, {"open", false},
                               {"questions", QJsonArray{QJsonObject{{"id", "q1"}, {"label", "Favourite game?"},
                                                                    {"kind", "text"}, {"required", true},
                                                                    {"options", "left over\nfrom choice"}}}}};
    QCOMPARE(post("/workflow/recruitment", {{"action", "position"}, {"position", position}}).status, 200);
    QCOMPARE(findById("/workflow/recruitment", "positions", position["id"].toString()), position);
}

void tst_Workflow::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // A task with nothing wrong in it. Each changed copy below spoils one field, so the refusal
    // has a single cause.
    const QJsonObject task{{"id", "t1"}, {"title", "T"}, {"priority", "Normal"}, {"stage", "Backlog"}};
    // The outer id stays "t1" whatever the task says, which is how otherId, with "t2" inside,
    // becomes a mismatch.
    const auto withTask = [](QJsonObject changed) { return QJsonObject{{"action", "task"}, {"id", "t1"}, {"task", changed}}; };
    QJsonObject blank = task, stage = task, priority = task, otherId = task;
    blank["title"] = "   ";
    stage["stage"] = "Later";
    priority["priority"] = "Critical";
    otherId["id"] = "t2";
    const QString board = "/workflow/boards", recruitment = "/workflow/recruitment";
    QTest::newRow("blank title") << board << withTask(blank) << 400 << "Missing field: title";
    QTest::newRow("unknown stage") << board << withTask(stage) << 400 << "Unknown stage: Later";
    QTest::newRow("unknown priority") << board << withTask(priority) << 400 << "Unknown priority: Critical";
    QTest::newRow("id mismatch") << board << withTask(otherId) << 400 << "The task's id does not match";
    QTest::newRow("unknown board action") << board << QJsonObject{{"action", "archive"}, {"id", "t1"}} << 400
                                          << "Unknown action: archive";
    QTest::newRow("delete unknown") << board << QJsonObject{{"action", "delete"}, {"id", "nope"}} << 404 << "Task not found";

    // Starts from a seeded application's id and lays the row's fields over it; a field with the
    // same key would replace the id.
    const auto change = [](const QJsonObject &fields) {
        QJsonObject body{{"id", "app-01"}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    };
    // The number 3 would be in range, but as a string it is refused and not converted.
    QTest::newRow("rating as text") << recruitment << change({{"action", "rating"}, {"rating", "3"}}) << 400
                                    << "The rating must be a whole number from 0 to 5";
    QTest::newRow("rating too high") << recruitment << change({{"action", "rating"}, {"rating", 6}}) << 400
                                     << "The rating must be a whole number from 0 to 5";
    QTest::newRow("unknown status") << recruitment << change({{"action", "status"}, {"status", "Hired"}}) << 400
                                    << "Unknown status: Hired";
    QTest::newRow("blank note") << recruitment << change({{"action", "note"}, {"text", "  "}}) << 400
                                << "Missing field: text";
    QTest::newRow("unknown application") << recruitment
                                         << QJsonObject{{"action", "status"}, {"id", "x"}, {"status", "Accepted"}}
                                         << 404 << "Application not found";
    // Options made only of blanks and a line break count as none. The same field is not checked
    // for content on a text question, as positionsAreSavedWhole() shows.
    const QJsonObject choice{{"id", "q"}, {"label", "Pick"}, {"kind", "choice"}, {"required", true}, {"options", " \n "}};
    QTest::newRow("choice without options")
        << recruitment
        << QJsonObject{{"action", "position"},
                       {"position", QJsonObject{{"id", "p"}, {"title", "P"}, {"questions", QJsonArray{choice}}}}}
        << 400 << "A choice question needs options";
}

void tst_Workflow::refusals()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    const TestHttpReply reply = post(path, body);
    QCOMPARE(reply.status, status);
    // Compares the whole body, so an answer with anything beside the error text fails too.
    QCOMPARE(reply.json(), QJsonObject({{"error", error}}));
}

QTEST_GUILESS_MAIN(tst_Workflow)
#include "tst_Workflow.moc"
