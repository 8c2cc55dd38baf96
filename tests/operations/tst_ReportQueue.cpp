/*
 * Checks the report queue without widgets: counts, filters and detail texts, the actions on a
 * chosen report, and which evidence sources may be fetched. Each test that needs a queue creates
 * the fixture first, builds the queue on its context and then loads reports made up as JSON.
 * Actions go out as POSTs whose bodies are compared, and their answers carry the updated report
 * back. Later loads are set off by advancing the clock one period. The last test needs no queue
 * and calls the source check directly.
 */
#include "CaseFixture.h"
#include "EvidencePicture.h"
#include "ReportQueue.h"

#include <QtTest>

namespace {

// Leaves out assigned and evidence, so tests that need them add them through with().
QJsonObject report(const QString &id, const QString &status = "OPEN", const QString &target = "Frostfox",
                   const QString &category = "Cheating")
{
    return {{"id", id}, {"target", target}, {"category", category}, {"status", status}, {"priority", "NORMAL"},
            {"created", "2026-03-14 10:00"}, {"reporter", "moss_runner"}, {"description", "Flying"},
            {"notes", QJsonArray()}, {"result", ""}, {"audit", QJsonArray()}};
}

// Works on its own copy, so the object passed in stays as it was. An existing field, such as the
// empty result, is replaced.
QJsonObject with(QJsonObject object, const QString &field, const QJsonValue &value)
{
    object.insert(field, value);
    return object;
}

struct Fixture : CaseFixture
{
    Fixture() : CaseFixture("/cases/reports") {}
};

} // namespace

class ReportQueueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsFiltersAndEntries()
    {
        Fixture f;
        ReportQueue queue(f.context);
        // R-4 has a status that none of the four counters covers, so four reports give counts that
        // add up to three.
        f.load({report("R-1", "OPEN", "Frostfox", "Cheating"), report("R-2", "RESOLVED", "Emberbyte", "Scam"),
                report("R-3", "OPEN", "moss_runner", "Griefing"), report("R-4", "ODD")});
        QCOMPARE(queue.statusCounts(), QList<int>({2, 0, 1, 0}));

        queue.setStatusFilter("OPEN");
        // Search ignores case and works together with the status filter: of the two open reports,
        // only R-3 has the category Griefing.
        queue.setSearch("GRIEF");
        QCOMPARE(queue.entries(), QList<CaseEntry>({{"R-3", "R-3", "moss_runner · Griefing", "OPEN · NORMAL"}}));
        QCOMPARE(queue.statusCounts(), QList<int>({2, 0, 1, 0})); // counted over the whole list
        // The text matches the id and target of R-2, but that report is resolved and the filter
        // still asks for open ones. Lifting the filter brings it up.
        queue.setSearch("r-2 emberbyte");
        QVERIFY(queue.entries().isEmpty());
        queue.setStatusFilter("ALL");
        QCOMPARE(queue.entries().size(), 1);
    }

    void detailTexts()
    {
        Fixture f;
        ReportQueue queue(f.context);
        f.load({with(report("R-1"), "assigned", "moderator"), report("R-2")});
        queue.select("R-1");
        QCOMPARE(queue.heading(), QStringLiteral("Frostfox · Cheating"));
        QCOMPARE(queue.infoLine(), QStringLiteral("R-1 · OPEN · 2026-03-14 10:00"));
        QCOMPARE(queue.reporterLine(), QStringLiteral("Reporter: moss_runner"));
        QCOMPARE(queue.assignedText(), QStringLiteral("Assigned: moderator"));
        queue.select("R-2");
        QCOMPARE(queue.assignedText(), QStringLiteral("Assigned: Nobody"));
        // An unknown id clears the selection; it does not leave R-2 chosen.
        queue.select("R-9");
        QVERIFY(!queue.selected());
    }

    // The outcome comes from the report when chosen and is sent trimmed; notes go as typed.
    void notesAndOutcome()
    {
        Fixture f;
        ReportQueue queue(f.context);
        f.load({with(report("R-1", "RESOLVED"), "result", "Banned for a day."), report("R-2")});
        queue.select("R-1");
        QCOMPARE(queue.outcomeText(), QStringLiteral("Banned for a day."));
        // Closing depends on the outcome text and not on the status, so a report that is already
        // resolved can be closed again.
        QVERIFY(queue.canClose());

        queue.select("R-2");
        // Choosing R-2 replaced the text taken from R-1 with its own empty result.
        QVERIFY(!queue.canClose());
        QVERIFY(!queue.canAddNote());
        queue.setNoteText("  alt of Frostfox \n");
        queue.addNote();
        QCOMPARE(f.sent(), QJsonObject({{"id", "R-2"}, {"action", "note"}, {"text", "  alt of Frostfox \n"}}));
        Reply::json(f.waiting("POST"), {}, 500);
        // A failed request keeps the note so that it can be sent again; only the success below
        // clears it.
        QCOMPARE(queue.noteText(), QStringLiteral("  alt of Frostfox \n"));
        queue.addNote();
        f.answer(with(report("R-2"), "notes", QJsonArray{"  alt of Frostfox \n"}));
        QCOMPARE(queue.noteText(), QString());

        queue.setOutcomeText("   ");
        QVERIFY(!queue.canClose());
        queue.resolve();
        // The two POSTs are the failed note and its repeat. The blank outcome made resolve send
        // nothing.
        QCOMPARE(f.posts(), 2);
        queue.setOutcomeText("  Warned in chat.\n");
        queue.dismiss();
        // The trimmed outcome travels twice, as result and as text, while the field keeps its
        // spaces and line break.
        QCOMPARE(f.sent(), QJsonObject({{"id", "R-2"}, {"action", "status"}, {"status", "DISMISSED"},
                                        {"result", "Warned in chat."}, {"text", "Warned in chat."}}));
        f.answer(with(report("R-2", "DISMISSED"), "result", "Warned in chat."));
        // Works straight after the dismissal because the outcome is still in the field.
        queue.resolve();
        QCOMPARE(f.sent().value("status").toString(), QStringLiteral("RESOLVED"));
        f.answer(with(report("R-2", "RESOLVED"), "result", "Warned in chat."));

        // Reopening empties the result but not the field; refreshes leave the field alone.
        queue.reopen();
        QCOMPARE(f.sent(), QJsonObject({{"id", "R-2"}, {"action", "status"}, {"status", "OPEN"}, {"result", ""},
                                        {"text", ""}}));
        f.answer(report("R-2", "OPEN"));
        QCOMPARE(queue.selected()->result, QString());
        QCOMPARE(queue.outcomeText(), QStringLiteral("  Warned in chat.\n"));
        // Sets off a refresh that brings a different result for the chosen report. The field is
        // filled only on choosing, so typed text survives.
        f.clock.advance(CaseQueueCore::PeriodMs);
        f.load({with(report("R-2"), "result", "changed elsewhere")});
        QCOMPARE(queue.outcomeText(), QStringLiteral("  Warned in chat.\n"));
    }

    void claimAndPriority()
    {
        Fixture f;
        ReportQueue queue(f.context);
        f.load({with(report("R-1", "DISMISSED"), "assigned", "someone")});
        queue.select("R-1");
        // Claiming takes over a dismissed report held by someone else: one request sets both the
        // new assignee and the status.
        queue.claim();
        QCOMPARE(f.sent(), QJsonObject({{"id", "R-1"}, {"action", "claim"}, {"assigned", "ada"},
                                        {"status", "INVESTIGATING"}}));
        f.answer(report("R-1", "INVESTIGATING"));
        queue.setPriority("HIGH");
        QCOMPARE(f.sent(), QJsonObject({{"id", "R-1"}, {"action", "priority"}, {"priority", "HIGH"}}));
    }

    // A data URL is shown from the record; a source under the API base is fetched with the
    // token; anything else is never requested.
    void evidence()
    {
        Fixture f;
        ReportQueue queue(f.context);
        // Eight PNG signature bytes and four of filler, 12 in all. It is no decodable image, which
        // is enough because the queue's bytes are compared as they are.
        const QByteArray picture("\x89PNG\r\n\x1a\nfake", 12);
        f.load({with(report("R-1"), "evidence", "data:image/png;base64," + QString::fromLatin1(picture.toBase64())),
                with(report("R-2"), "evidence", "/api/v1/cases/reports/R-2/evidence.png"),
                with(report("R-3"), "evidence", "https://images.example.org/evidence.png"), report("R-4")});
        // Counted once the list is loaded. The three choices that follow, a data URL, a foreign
        // host and no evidence, must leave it unchanged.
        const int before = int(f.transport.requests().size());
        queue.select("R-1");
        QCOMPARE(queue.evidence().bytes(), picture);
        queue.select("R-3");
        QVERIFY(queue.evidence().bytes().isEmpty());
        queue.select("R-4");
        QVERIFY(queue.evidence().source().isEmpty());
        QCOMPARE(int(f.transport.requests().size()), before);

        queue.select("R-2");
        // The fetch starts on choosing the report, and its path is looked up here without the
        // /api/v1 that the record carries.
        ScriptedCall *fetch = f.transport.pending("/cases/reports/R-2/evidence.png");
        QVERIFY(fetch);
        QCOMPARE(fetch->request.url.host(), QStringLiteral("api.velmora.example"));
        QCOMPARE(fetch->header("Authorization"), QByteArray("Bearer tok"));
        fetch->reply(200, picture);
        QCOMPARE(queue.evidence().bytes(), picture);
        // The same source is not fetched again on a refresh.
        f.clock.advance(CaseQueueCore::PeriodMs);
        f.load({with(report("R-2"), "evidence", "/api/v1/cases/reports/R-2/evidence.png")});
        QCOMPARE(f.transport.requestCount("/evidence.png"), 1);
    }

    void evidenceSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("path"); // empty: never fetched

        QTest::newRow("path under the base") << "/api/v1/media/a.png" << "/media/a.png";
        QTest::newRow("relative to the base") << "media/a.png?size=2" << "/media/a.png?size=2";
        QTest::newRow("absolute on the origin") << "https://api.velmora.example/api/v1/media/a.png" << "/media/a.png";
        // 443 is the default port of https, so this is the same origin, whereas 8443 further down
        // is another one.
        QTest::newRow("default port written") << "https://api.velmora.example:443/api/v1/a.png" << "/a.png";
        QTest::newRow("other host") << "https://cdn.example.org/api/v1/a.png" << "";
        // The host merely begins with the API's name, so the whole host has to be compared and not
        // a prefix.
        QTest::newRow("sub-domain lookalike") << "https://api.velmora.example.evil.org/api/v1/a.png" << "";
        QTest::newRow("other port") << "https://api.velmora.example:8443/api/v1/a.png" << "";
        QTest::newRow("plain http") << "http://api.velmora.example/api/v1/a.png" << "";
        // Takes its scheme from the base but names its own host, so it must not pass as a path.
        QTest::newRow("protocol-relative") << "//cdn.example.org/api/v1/a.png" << "";
        QTest::newRow("with credentials") << "https://u:p@api.velmora.example/api/v1/a.png" << "";
        QTest::newRow("outside the base") << "/static/a.png" << "";
        // The dot segments resolve to /a.png, which is no longer under /api/v1.
        QTest::newRow("climbing out") << "/api/v1/../../a.png" << "";
        QTest::newRow("encoded dots") << "/api/v1/%2e%2e/a.png" << "";
        // Decoded, this would resolve to /api/v1/b.png, inside the base, yet it is refused: an
        // encoded slash rules a source out wherever it would lead.
        QTest::newRow("encoded slash") << "/api/v1/a%2F..%2Fb.png" << "";
        QTest::newRow("base itself") << "/api/v1/" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
    }
    void evidenceSources()
    {
        QFETCH(QString, source);
        QFETCH(QString, path);
        const std::optional<QString> found = EvidencePicture::apiPath("https://api.velmora.example/api/v1", source);
        // A refused source gives no value, which is turned into the empty string the table uses
        // for it.
        QCOMPARE(found.value_or(QString()), path);
    }
};

QTEST_GUILESS_MAIN(ReportQueueTest)
#include "tst_ReportQueue.moc"
