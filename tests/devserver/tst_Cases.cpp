#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

// /cases/tickets and /cases/reports against the real server on its demo data.
class tst_Cases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void seededQueues();
    void refusals_data();
    void refusals();
    void claimAndAnswerATicket();
    void claimTellsWhomItTakesFrom_data();
    void claimTellsWhomItTakesFrom();
    void attachmentLimit_data();
    void attachmentLimit();
    void closeAndReopenAReport();

private:
    TestHttpReply post(const QString &family, const QString &login, const QJsonObject &body) const
    {
        return TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/cases/") + family), m_tokens.value(login), body);
    }
    QJsonArray items(const QString &family) const;
    QJsonObject find(const QString &family, const QString &id) const;
    QStringList noticesAbout(const QString &login, const QString &ticketId) const;

    DevServerProcess m_server;
    QHash<QString, QString> m_tokens;
};

namespace {

QString dataUrl(const QString &type, qsizetype bytes)
{
    return QStringLiteral("data:%1;base64,").arg(type) + QString::fromLatin1(QByteArray(bytes, 'x').toBase64());
}

QSet<QString> valuesOf(const QJsonArray &records, const QString &field)
{
    QSet<QString> values;
    for (const QJsonValue &record : records)
        values.insert(record[field].toString());
    return values;
}

} // namespace

void tst_Cases::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString &login : {QStringLiteral("admin"), QStringLiteral("moderator")}) {
        m_tokens.insert(login, m_server.signIn(login));
        QVERIFY(!m_tokens.value(login).isEmpty());
    }
}

QJsonArray tst_Cases::items(const QString &family) const
{
    const TestHttpReply reply =
        TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/cases/") + family), m_tokens.value("admin"));
    return reply.status == 200 ? reply.json().value("items").toArray() : QJsonArray();
}

QJsonObject tst_Cases::find(const QString &family, const QString &id) const
{
    for (const QJsonValue &record : items(family)) {
        if (record["id"].toString() == id)
            return record.toObject();
    }
    return {};
}

QStringList tst_Cases::noticesAbout(const QString &login, const QString &ticketId) const
{
    const TestHttpReply reply =
        TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/communication?notices=1")), m_tokens.value(login));
    QStringList texts;
    for (const QJsonValue &notice : reply.json().value("notices").toArray()) {
        if (notice["text"].toString().contains(QStringLiteral("ticket %1 ").arg(ticketId)))
            texts.append(notice["text"].toString());
    }
    return texts;
}

// The demo data gives a staff member every state to work with.
void tst_Cases::seededQueues()
{
    const QJsonArray tickets = items("tickets");
    QCOMPARE(valuesOf(tickets, "status"), QSet<QString>({"OPEN", "IN PROGRESS", "WAITING FOR PLAYER",
                                                         "WAITING FOR SUPPORT", "RESOLVED", "CLOSED"}));
    QCOMPARE(valuesOf(tickets, "priority"), QSet<QString>({"LOW", "NORMAL", "HIGH", "URGENT"}));
    int attachments = 0, internal = 0, appeals = 0;
    for (const QJsonValue &ticket : tickets) {
        appeals += !ticket["punishment"].toString().isEmpty();
        QVERIFY(!ticket["audit"].toArray().isEmpty());
        for (const QJsonValue &message : ticket["messages"].toArray()) {
            internal += message["internal"].toBool();
            if (message.toObject().contains("attachment")) {
                ++attachments;
                QVERIFY(message["attachment"].toString().startsWith("data:image/png;base64,iVBORw0KGgo"));
                QVERIFY(!message["filename"].toString().isEmpty());
            }
        }
    }
    QVERIFY(attachments >= 2);
    QVERIFY(internal >= 2);
    QVERIFY(appeals >= 2);

    const QJsonArray reports = items("reports");
    QCOMPARE(valuesOf(reports, "status"), QSet<QString>({"OPEN", "INVESTIGATING", "RESOLVED", "DISMISSED"}));
    QCOMPARE(valuesOf(reports, "priority"), QSet<QString>({"LOW", "NORMAL", "HIGH", "URGENT"}));
    QCOMPARE(valuesOf(reports, "category"), QSet<QString>({"Cheating", "Harassment", "Griefing", "Scam", "Other"}));
    int evidence = 0;
    for (const QJsonValue &report : reports) {
        evidence += report["evidence"].toString().startsWith("data:image/png;base64,");
        const bool closed = report["status"] == "RESOLVED" || report["status"] == "DISMISSED";
        QCOMPARE(!report["result"].toString().isEmpty(), closed);
    }
    QVERIFY(evidence >= 2);
}

void tst_Cases::refusals_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const auto ticket = [](const char *action) { return QJsonObject{{"id", "T-1042"}, {"action", action}}; };
    const auto report = [](const char *action) { return QJsonObject{{"id", "R-312"}, {"action", action}}; };
    const auto with = [](QJsonObject body, const QJsonObject &more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    };

    QTest::newRow("no action") << "tickets" << QJsonObject{{"id", "T-1042"}} << 400 << "Missing field: action";
    QTest::newRow("unknown ticket") << "tickets" << with(ticket("status"), {{"id", "T-9999"}, {"status", "OPEN"}})
                                    << 404 << "Ticket not found";
    QTest::newRow("ticket id without prefix") << "tickets" << with(ticket("status"), {{"id", "1042"}}) << 404
                                              << "Ticket not found";
    QTest::newRow("report id on tickets") << "tickets" << with(ticket("status"), {{"id", "R-312"}}) << 404
                                          << "Ticket not found";
    QTest::newRow("unknown action") << "tickets" << ticket("delete") << 400 << "Unknown action: delete";
    QTest::newRow("unknown status") << "tickets" << with(ticket("status"), {{"status", "DONE"}}) << 400
                                    << "Unknown status: DONE";
    QTest::newRow("report status on a ticket") << "tickets" << with(ticket("status"), {{"status", "DISMISSED"}})
                                               << 400 << "Unknown status: DISMISSED";
    QTest::newRow("unknown priority") << "tickets" << with(ticket("priority"), {{"priority", "MEDIUM"}}) << 400
                                      << "Unknown priority: MEDIUM";
    QTest::newRow("claim for someone else")
        << "tickets" << with(ticket("claim"), {{"assigned", "Morvigan"}, {"status", "IN PROGRESS"}}) << 403
        << "A claim can only assign yourself";
    QTest::newRow("blank reply") << "tickets" << with(ticket("reply"), {{"text", " \n "}}) << 400
                                 << "Missing field: text";
    QTest::newRow("reply to a closed ticket")
        << "tickets" << QJsonObject{{"id", "T-1047"}, {"action", "reply"}, {"text", "Hello"}} << 409
        << "A closed ticket cannot be answered";
    QTest::newRow("attachment not a data URL")
        << "tickets" << with(ticket("reply"), {{"text", "See"}, {"attachment", "https://example.org/a.png"}})
        << 400 << "The attachment must be a PNG, JPEG or WebP image as a data URL";
    QTest::newRow("attachment not base64")
        << "tickets" << with(ticket("reply"), {{"text", "See"}, {"attachment", "data:image/png;base64,@@@"}})
        << 400 << "The attachment must be a PNG, JPEG or WebP image as a data URL";

    QTest::newRow("unknown report") << "reports" << with(report("note"), {{"id", "R-1"}, {"text", "x"}}) << 404
                                    << "Report not found";
    QTest::newRow("report claim for someone else")
        << "reports" << with(report("claim"), {{"assigned", "Morvigan"}, {"status", "INVESTIGATING"}}) << 403
        << "A claim can only assign yourself";
    QTest::newRow("resolve without outcome")
        << "reports" << with(report("status"), {{"status", "RESOLVED"}, {"result", "   "}, {"text", "   "}}) << 400
        << "A public outcome is required";
    QTest::newRow("blank note") << "reports" << with(report("note"), {{"text", "  "}}) << 400 << "Missing field: text";
    QTest::newRow("ticket status on a report") << "reports" << with(report("status"), {{"status", "CLOSED"}}) << 400
                                               << "Unknown status: CLOSED";
}

void tst_Cases::refusals()
{
    QFETCH(QString, family);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, error);

    const TestHttpReply reply = post(family, "moderator", body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json(), QJsonObject({{"error", error}}));
}

// The acting account comes from the token: the claim, the message and the audit name it.
void tst_Cases::claimAndAnswerATicket()
{
    TestHttpReply reply = post("tickets", "moderator",
                               {{"id", "T-1041"}, {"action", "claim"}, {"assigned", "moderator"}, {"status", "IN PROGRESS"}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().value("assigned").toString(), QStringLiteral("moderator"));
    QCOMPARE(reply.json().value("status").toString(), QStringLiteral("IN PROGRESS"));
    QVERIFY(reply.json().value("audit").toArray().last().toString().endsWith("moderator claimed the ticket (IN PROGRESS)"));

    const QString text = QStringLiteral("  We restored your items.\n\nPlease check again.  ");
    const QString picture = dataUrl("image/png", 2000);
    reply = post("tickets", "moderator",
                 {{"action", "reply"}, {"id", "T-1041"}, {"text", text}, {"internal", false},
                  {"filename", "../../etc/restored.png"}, {"attachment", picture}});
    QCOMPARE(reply.status, 200);
    const QJsonObject answered = reply.json();
    const QJsonObject message = answered.value("messages").toArray().last().toObject();
    QCOMPARE(message.value("author").toString(), QStringLiteral("moderator"));
    QCOMPARE(message.value("text").toString(), text);
    QCOMPARE(message.value("internal").toBool(), false);
    QCOMPARE(message.value("filename").toString(), QStringLiteral("restored.png"));
    QCOMPARE(message.value("attachment").toString(), picture);
    QVERIFY(answered.value("audit").toArray().last().toString().endsWith(
        "moderator answered the player with the attachment restored.png"));

    // The staff audit, read across families, names the same account.
    const TestHttpReply audit =
        TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/audit")), m_tokens.value("admin"));
    const QJsonObject newest = audit.json().value("events").toArray().first().toObject();
    QCOMPARE(newest.value("actor").toString(), QStringLiteral("moderator"));
    QCOMPARE(newest.value("action").toString(),
             QStringLiteral("Tickets: T-1041 answered the player with the attachment restored.png"));

    // Another staff member's view shows the same ticket first, as changed.
    const QJsonArray tickets = items("tickets");
    QCOMPARE(tickets.first()["id"].toString(), QStringLiteral("T-1041"));
    QCOMPARE(tickets.first().toObject(), answered);
}

void tst_Cases::claimTellsWhomItTakesFrom_data()
{
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("claimer");
    QTest::addColumn<QString>("told");   // the one login that hears of it, or none
    QTest::addColumn<QString>("text");

    QTest::newRow("taken over from another") << "T-1044" << "moderator" << "admin"
                                             << "moderator took over ticket T-1044 from you:\n“Claimed land was griefed”";
    QTest::newRow("own ticket claimed again") << "T-1045" << "admin" << QString() << QString();
    QTest::newRow("unassigned") << "T-1042" << "moderator" << QString() << QString();
}

void tst_Cases::claimTellsWhomItTakesFrom()
{
    QFETCH(QString, ticket);
    QFETCH(QString, claimer);
    QFETCH(QString, told);
    QFETCH(QString, text);
    QCOMPARE(post("tickets", claimer, {{"id", ticket}, {"action", "claim"}, {"assigned", claimer}, {"status", "IN PROGRESS"}})
                 .status,
             200);
    for (const QString login : {"admin", "moderator"})
        QCOMPARE(noticesAbout(login, ticket), login == told ? QStringList{text} : QStringList());
}

void tst_Cases::attachmentLimit_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("status");

    QTest::newRow("1 MiB exactly") << "image/png" << 1048576 << 200;
    QTest::newRow("one byte more") << "image/jpeg" << 1048577 << 413;
    QTest::newRow("WebP") << "image/webp" << 10 << 200;
    QTest::newRow("GIF") << "image/gif" << 10 << 400;
}

void tst_Cases::attachmentLimit()
{
    QFETCH(QString, type);
    QFETCH(int, bytes);
    QFETCH(int, status);

    const TestHttpReply reply = post("tickets", "admin",
                                     {{"action", "reply"}, {"id", "T-1043"}, {"text", "Screenshot"}, {"internal", true},
                                      {"filename", "shot"}, {"attachment", dataUrl(type, bytes)}});
    QCOMPARE(reply.status, status);
    if (status == 413)
        QCOMPARE(reply.json(), QJsonObject({{"error", "The attachment is larger than 1 MiB"}}));
}

// The outcome the reporter sees is kept trimmed; reopening empties it.
void tst_Cases::closeAndReopenAReport()
{
    TestHttpReply reply = post("reports", "admin", {{"id", "R-311"}, {"action", "note"}, {"text", "  seen him fly \n"}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().value("notes").toArray().last().toString(), QStringLiteral("  seen him fly \n"));

    reply = post("reports", "admin",
                 {{"id", "R-311"}, {"action", "status"}, {"status", "RESOLVED"}, {"result", "  Banned for 3 days. "},
                  {"text", "  Banned for 3 days. "}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().value("status").toString(), QStringLiteral("RESOLVED"));
    QCOMPARE(reply.json().value("result").toString(), QStringLiteral("Banned for 3 days."));
    QVERIFY(reply.json().value("audit").toArray().last().toString().endsWith(
        "admin resolved the report: Banned for 3 days."));

    reply = post("reports", "admin", {{"id", "R-311"}, {"action", "status"}, {"status", "OPEN"}, {"result", ""}, {"text", ""}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().value("status").toString(), QStringLiteral("OPEN"));
    QCOMPARE(reply.json().value("result").toString(), QString());

    reply = post("reports", "admin", {{"id", "R-313"}, {"action", "claim"}, {"assigned", "ADMIN"}, {"status", "INVESTIGATING"}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().value("assigned").toString(), QStringLiteral("admin"));
    QCOMPARE(reply.json().value("status").toString(), QStringLiteral("INVESTIGATING"));
    QCOMPARE(find("reports", "R-313").value("assigned").toString(), QStringLiteral("admin"));
}

QTEST_GUILESS_MAIN(tst_Cases)
#include "tst_Cases.moc"
