/*
 * Drives TicketQueue without widgets, over the fake transport, clock and prompts of its fixture.
 * Creating the queue sends the first GET; load() answers it with a list, select() picks a ticket
 * by id, a change method sends a POST, and answer() returns the changed record that the queue
 * merges into its list. The clock must be advanced to bring the next periodic load or a time-out.
 * File choosers are prompts that a test accepts with paths or leaves open.
 */
#include "CaseFixture.h"
#include "TicketQueue.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A complete server record with harmless defaults; tests overwrite or add the keys they care
// about, such as assigned or punishment.
QJsonObject ticket(const QString &id, const QString &status = "OPEN", const QString &subject = "Lost items",
                   const QString &player = "Frostfox")
{
    return {{"id", id}, {"subject", subject}, {"player", player}, {"status", status}, {"priority", "NORMAL"},
            {"messages", QJsonArray()}, {"audit", QJsonArray()}};
}

// Reduced to ids in list order, so that one comparison checks both which tickets are there and how
// they are sorted.
QStringList ids(const QList<TicketRecord> &tickets)
{
    QStringList result;
    for (const TicketRecord &t : tickets)
        result.append(t.id);
    return result;
}

QStringList ids(const QList<CaseEntry> &entries)
{
    QStringList result;
    for (const CaseEntry &e : entries)
        result.append(e.id);
    return result;
}

struct Fixture : CaseFixture
{
    Fixture() : CaseFixture("/cases/tickets") {}
};

// Returns the full path, or an empty string if the file could not be opened or fully written. The
// destructor closes the file on return, so the content is on disk before a caller uses the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

// The eight signature bytes, then filler up to the wanted total: png(100) has 92 bytes of 'p'. The
// size must be at least 8.
QByteArray png(qsizetype size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(QByteArray(size - bytes.size(), 'p'));
    return bytes;
}

} // namespace

class TicketQueueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Loads start every period whatever the previous one does; a list read while a change
    // is in flight is dropped; the answered record goes first.
    void queueLoadsAndActs()
    {
        Fixture f;
        TicketQueue queue(f.context);
        QCOMPARE(f.transport.pendingCount(f.path), 1);
        f.clock.advance(CaseQueueCore::PeriodMs);
        QCOMPARE(f.transport.pendingCount(f.path), 2); // the first is still running
        // Answers one of the two pending loads; the other stays open on purpose and is answered
        // later, while a change runs.
        f.load({ticket("T-1"), ticket("T-2"), ticket("T-3")});
        QCOMPARE(ids(queue.tickets()), QStringList({"T-1", "T-2", "T-3"}));

        const ScriptedCall *load = f.transport.pending(f.path);
        QCOMPARE(load->header("Authorization"), QByteArray("Bearer tok"));
        // A GET has no body, so it must not announce a type for one; the POST below does.
        QVERIFY(!load->hasHeader("Content-Type"));

        queue.select("T-3");
        queue.setPriority("URGENT");
        QCOMPARE(f.posts(), 1);
        // The whole body is compared, so a key beyond the id, the action and the changed value
        // would fail here too.
        QCOMPARE(f.sent(), QJsonObject({{"id", "T-3"}, {"action", "priority"}, {"priority", "URGENT"}}));
        QCOMPARE(f.waiting("POST")->header("Content-Type"), QByteArray("application/json"));

        // Pressed again while the first is in flight: dropped without a request.
        queue.claim();
        queue.setStatus("CLOSED");
        QCOMPARE(f.posts(), 1);

        f.load({ticket("T-9")}); // the older load, answered during the change
        // The period also ends during the change, so a further load starts; its answer is dropped
        // like the older one.
        f.clock.advance(CaseQueueCore::PeriodMs);
        f.load({ticket("T-8")});
        QCOMPARE(ids(queue.tickets()), QStringList({"T-1", "T-2", "T-3"}));

        QJsonObject changed = ticket("T-3");
        changed["priority"] = "URGENT";
        f.answer(changed);
        // The answered T-3 moves from last place to the front, while T-1 and T-2 keep their order.
        QCOMPARE(ids(queue.tickets()), QStringList({"T-3", "T-1", "T-2"}));
        QCOMPARE(queue.selected()->priority, QStringLiteral("URGENT"));

        // Until the next load restores the server's order.
        f.clock.advance(CaseQueueCore::PeriodMs);
        f.load({ticket("T-1"), ticket("T-2"), changed});
        QCOMPARE(ids(queue.tickets()), QStringList({"T-1", "T-2", "T-3"}));
    }

    // Failures set the alert in full form; only a successful change clears it.
    void alertLifetime()
    {
        Fixture f;
        TicketQueue queue(f.context);
        f.load({ticket("T-1")});
        f.clock.advance(CaseQueueCore::PeriodMs);
        // A failed load leaves the last good list in place and only sets the alert.
        Reply::json(f.waiting("GET"), {}, 503);
        QCOMPARE(queue.errorText(), QStringLiteral("Error: API HTTP 503"));
        QCOMPARE(ids(queue.tickets()), QStringList({"T-1"}));

        f.clock.advance(CaseQueueCore::PeriodMs);
        // This load succeeds and brings in T-2, yet the alert of the earlier failure must stay.
        f.load({ticket("T-1"), ticket("T-2")});
        QCOMPARE(queue.errorText(), QStringLiteral("Error: API HTTP 503"));
        QCOMPARE(queue.tickets().size(), 2);

        queue.select("T-1");
        queue.setStatus("RESOLVED");
        // The text in the reply body is not shown; the alert is built from the status code.
        Reply::json(f.waiting("POST"), {{"error", "ignored"}}, 409);
        QCOMPARE(queue.errorText(), QStringLiteral("Error: API HTTP 409"));

        queue.setStatus("RESOLVED");
        // The change is left unanswered until its time runs out. It must then count as finished,
        // or the next setStatus would be dropped as a second press.
        f.clock.advance(CaseQueueCore::TimeoutMs);
        QCOMPARE(queue.errorText(), QStringLiteral("Timed out: The API server did not answer in time."));
        QVERIFY(!queue.isActing());

        queue.setStatus("RESOLVED");
        f.answer(ticket("T-1", "RESOLVED"));
        QCOMPARE(queue.errorText(), QString());
    }

    void filters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("shown");

        // An empty search and the status ALL each let every ticket through.
        QTest::newRow("everything") << "" << "ALL" << QStringList{"T-10", "T-11", "T-12"};
        QTest::newRow("id") << "t-11" << "ALL" << QStringList{"T-11"};
        QTest::newRow("subject without case") << "RANK" << "ALL" << QStringList{"T-11"};
        QTest::newRow("player") << "emberbyte" << "ALL" << QStringList{"T-12"};
        // The text runs from the end of "Stuck in portal" into the start of "Frostfox", so subject
        // and player are searched as one string with a space between them.
        QTest::newRow("subject end and player start") << "portal frost" << "ALL" << QStringList{"T-10"};
        QTest::newRow("status only") << "" << "WAITING FOR PLAYER" << QStringList{"T-11"};
        QTest::newRow("both") << "lost" << "CLOSED" << QStringList{"T-12"};
        // WAITING is only the beginning of T-11's status, and a beginning does not count as a
        // match.
        QTest::newRow("status matched exactly") << "" << "WAITING" << QStringList{};
        QTest::newRow("nothing") << "zzz" << "ALL" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, search);
        QFETCH(QString, status);
        Fixture f;
        TicketQueue queue(f.context);
        f.load({ticket("T-10", "OPEN", "Stuck in portal", "Frostfox"),
                ticket("T-11", "WAITING FOR PLAYER", "Rank missing", "moss_runner"),
                ticket("T-12", "CLOSED", "Lost pet", "Emberbyte")});
        queue.setSearch(search);
        queue.setStatusFilter(status);
        // Compares with the "shown" column of the current row.
        QTEST(ids(queue.entries()), "shown");
        QVERIFY(!queue.isEmpty()); // "No tickets yet" only for an empty queue
        // Filtering narrows entries() alone; the loaded list keeps its three tickets.
        QCOMPARE(queue.tickets().size(), 3);
    }

    void entriesAndDetail()
    {
        Fixture f;
        TicketQueue queue(f.context);
        QVERIFY(queue.isEmpty());
        QJsonObject appeal = ticket("T-7", "OPEN", "Appeal: mute", "Frostfox");
        appeal["punishment"] = "PUN-4410";
        appeal["assigned"] = "moderator";
        // One public message and one internal, the second with a time that is not a date, to show
        // that the time is passed through as text.
        appeal["messages"] = QJsonArray{QJsonObject{{"author", "Frostfox"}, {"at", "2026-03-14 11:00"}, {"text", "hi"}},
                                        QJsonObject{{"author", "moderator"}, {"at", "yesterday"}, {"text", "note"},
                                                    {"internal", true}}};
        f.load({appeal, ticket("T-8")});
        // The parts are the id, the line with id and player, the subject, and the status with the
        // priority.
        QCOMPARE(queue.entries().first(),
                 (CaseEntry{"T-7", "T-7 · Frostfox", "Appeal: mute", "OPEN · NORMAL"}));
        // A load by itself selects nothing.
        QVERIFY(!queue.selected());
        queue.select("T-7");
        QCOMPARE(queue.infoLine(), QStringLiteral("T-7 · OPEN · PUN-4410"));
        QCOMPARE(queue.assignedText(), QStringLiteral("Assigned: moderator"));
        QCOMPARE(TicketQueue::messageHeading(queue.selected()->messages[0]), QStringLiteral("Frostfox · 2026-03-14 11:00"));
        QCOMPARE(TicketQueue::messageHeading(queue.selected()->messages[1]), QStringLiteral("moderator · yesterday · INTERNAL"));
        queue.select("T-8");
        // Without a punishment the line ends after the status, with no separator left over.
        QCOMPARE(queue.infoLine(), QStringLiteral("T-8 · OPEN"));
        QCOMPARE(queue.assignedText(), QStringLiteral("Assigned: Nobody"));

        // The selection follows the id across loads.
        f.clock.advance(CaseQueueCore::PeriodMs);
        // T-8 is missing from this load, so nothing is selected, but its id is remembered. The
        // load after it brings T-8 back and selects it again with no call to select().
        f.load({appeal});
        QVERIFY(!queue.selected());
        QVERIFY(!queue.showsComposer());
        f.clock.advance(CaseQueueCore::PeriodMs);
        f.load({appeal, ticket("T-8")});
        QCOMPARE(queue.selected()->id, QStringLiteral("T-8"));
    }

    // The claim names whoever is signed in, whoever was assigned before.
    void claimAssignsTheSignedInUser()
    {
        Fixture f;
        TicketQueue queue(f.context);
        // Already resolved and assigned to someone else, so the request below shows that a claim
        // replaces both values.
        QJsonObject taken = ticket("T-1", "RESOLVED");
        taken["assigned"] = "someone";
        f.load({taken});
        queue.select("T-1");
        queue.claim();
        QCOMPARE(f.sent(), QJsonObject({{"id", "T-1"}, {"action", "claim"}, {"assigned", "ada"},
                                        {"status", "IN PROGRESS"}}));
    }

    // Sent as typed; only a text of white space alone cannot be sent.
    void composer()
    {
        Fixture f;
        TicketQueue queue(f.context);
        f.load({ticket("T-1"), ticket("T-2", "CLOSED")});
        queue.select("T-2");
        QVERIFY(!queue.showsComposer());
        queue.select("T-1");
        QVERIFY(queue.showsComposer());
        queue.setComposerText(" \n\t ");
        QVERIFY(!queue.canSubmit());
        // The check is made in submit() as well, so a call that ignores canSubmit() sends nothing
        // either.
        queue.submit();
        QCOMPARE(f.posts(), 0);

        // Blanks at both ends and an empty line in the middle, which must all reach the request
        // unchanged.
        const QString typed = "  Hello,\n\nwe are on it.  ";
        queue.setComposerText(typed);
        queue.setInternal(true);
        queue.submit();
        // Sent twice in a row; the second call finds the first in flight and is dropped, which
        // leaves one POST.
        queue.submit();
        QCOMPARE(f.posts(), 1);
        QCOMPARE(f.sent(), QJsonObject({{"action", "reply"}, {"id", "T-1"}, {"text", typed}, {"internal", true}}));
        Reply::json(f.waiting("POST"), {}, 500);
        QCOMPARE(queue.composerText(), typed); // kept on failure
        QVERIFY(queue.isInternal());

        queue.submit();
        f.answer(ticket("T-1", "WAITING FOR PLAYER"));
        // Success clears the text and the internal mark together, so the next reply starts as a
        // public one.
        QCOMPARE(queue.composerText(), QString());
        QVERIFY(!queue.isInternal());

        // A closed ticket brings the composer back once its new status is answered.
        queue.select("T-2");
        queue.setStatus("OPEN");
        // The composer follows the status in the stored record, not the one just requested, so it
        // stays hidden until the answer.
        QVERIFY(!queue.showsComposer());
        f.answer(ticket("T-2", "OPEN"));
        QVERIFY(queue.showsComposer());
    }

    void attachments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // empty: attached

        // The limit is 1024 × 1024 = 1048576 bytes and is inclusive; the next row is one byte over
        // it.
        QTest::newRow("1 MiB exactly") << "shot.png" << png(1048576) << "";
        QTest::newRow("one byte more") << "shot.png" << png(1048577) << "Maximum 1 MB";
        QTest::newRow("JPEG") << "photo.jpeg" << QByteArray("\xff\xd8\xff\xe0 jfif", 10) << "";
        // The length is given because the zero bytes after RIFF would otherwise end the array
        // early. It counts 4 bytes each for RIFF, the size, WEBP and "VP8 ".
        QTest::newRow("WebP") << "clip.webp" << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << "";
        QTest::newRow("GIF") << "anim.gif" << QByteArray("GIF89a....") << "Only PNG, JPEG or WebP images can be attached.";
    }
    void attachments()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // Attached first, so that a refused file can be seen to leave the earlier attachment in
        // place.
        const QString earlier = writeFile(dir, "earlier.png", png(100));
        const QString path = writeFile(dir, name, content);
        Fixture f;
        TicketQueue queue(f.context);
        f.load({ticket("T-1")});
        queue.select("T-1");
        queue.attachFile(earlier);

        queue.chooseAttachment();
        // For an open chooser the prompt's text is the name filter.
        QCOMPARE(f.prompts.oldest().text, QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)"));
        f.prompts.accept({path});
        QCOMPARE(queue.errorText(), error);
        QVERIFY(queue.attachment());
        // A refused file changes only the alert, and nothing is left to compare after that.
        if (!error.isEmpty()) {
            QCOMPARE(queue.attachment()->filename, QStringLiteral("earlier.png"));
            return;
        }
        QCOMPARE(queue.attachment()->filename, name);
        // The part before the first comma, such as "data:image/png;base64". Base64 itself has no
        // comma, so the rest is the whole content.
        const QString prefix = queue.attachment()->dataUrl.section(',', 0, 0);
        QVERIFY(QStringList({"data:image/png;base64", "data:image/jpeg;base64", "data:image/webp;base64"}).contains(prefix));
        QCOMPARE(QByteArray::fromBase64(queue.attachment()->dataUrl.section(',', 1).toLatin1()), content);

        queue.setComposerText("see");
        queue.submit();
        // The attachment travels inside the reply's JSON, as its name and its data URL.
        QCOMPARE(f.sent().value("filename").toString(), name);
        QCOMPARE(f.sent().value("attachment").toString(), queue.attachment()->dataUrl);
    }

    void unreadableFileChangesNothing()
    {
        Fixture f;
        TicketQueue queue(f.context);
        f.load({ticket("T-1")});
        queue.select("T-1");
        // The folder does not exist, so the file cannot be read. That is passed over silently: no
        // attachment and no alert.
        queue.attachFile("/nonexistent/folder/shot.png");
        QVERIFY(!queue.attachment());
        QCOMPARE(queue.errorText(), QString());
    }

    // Saved through the save chooser with the bare file name, decoded into the chosen file.
    void attachmentSaved()
    {
        Fixture f;
        TicketQueue queue(f.context);
        const QByteArray content = png(200000);
        QJsonObject withFile = ticket("T-1");
        // The file name comes with a full Windows path, and the save chooser must offer just the
        // part after the last backslash.
        withFile["messages"] = QJsonArray{QJsonObject{
            {"author", "Frostfox"}, {"at", "now"}, {"text", "look"}, {"filename", "C:\\Users\\f\\shot.png"},
            {"attachment", "data:image/png;base64," + QString::fromLatin1(content.toBase64())}}};
        f.load({withFile});
        queue.select("T-1");
        // The argument is the index of the message within the selected ticket.
        queue.saveAttachment(0);
        QCOMPARE(f.prompts.openCount(), 1);
        QCOMPARE(f.prompts.oldest().text, QStringLiteral("shot.png"));

        QTemporaryDir dir;
        const QString target = dir.filePath("saved.png");
        f.prompts.accept({target});
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), content);

        queue.saveAttachment(0);
        // The target's folder does not exist, so the write fails, and here the user is told.
        f.prompts.accept({dir.filePath("missing/folder/x.png")});
        QCOMPARE(queue.errorText(), QStringLiteral("The attachment could not be saved."));
    }

    // The page may go while a change and a chooser are open.
    void goneWhileBusy()
    {
        Fixture f;
        // Counted before the queue exists, so that the session's own timers are not mistaken for
        // leftovers of the queue.
        const int sessionTimers = f.clock.activeTimerCount();
        // Held by a plain pointer so that the test can delete it halfway, with the fixture still
        // alive.
        auto *queue = new TicketQueue(f.context);
        f.load({ticket("T-1")});
        queue->select("T-1");
        queue->setComposerText("x");
        queue->submit();
        queue->chooseAttachment();
        delete queue;
        // The answer and the chosen path both arrive after the delete, and neither may reach the
        // destroyed queue.
        f.answer(ticket("T-1"));
        f.prompts.accept({"/tmp/x.png"});
        QCOMPARE(f.clock.activeTimerCount(), sessionTimers);
    }
};

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TicketQueueTest)
#include "tst_TicketQueue.moc"
