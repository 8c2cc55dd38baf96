/*
 * Checks the stepwise search over console lines: which places match, which match is the current
 * one, and how both follow lines that arrive, retire or are replaced. The Search helper joins a
 * line store, a search and a manual clock. The search works in small steps, run either one by one
 * with step() or to the end with finish(). The store and the search are told of changes
 * separately: a test changes the store first and then reports it through linesAppended,
 * linesPrepended or setLines, so that line numbers agree again.
 */
#include "ConsoleLineStore.h"
#include "ConsoleSearch.h"
#include "ManualClock.h"

#include <QtTest>

namespace {

const QLocale Gb(QLocale::English, QLocale::UnitedKingdom);

const char *const Fixture = "Alpha beta\n"
                            "[12:00:00] [Server thread/WARN]: alpha and alpha\n"
                            "gamma\n"
                            "ALPHA";

// Gives the lines from up to but not including to. Each ends with a break, so a store filled with
// this text also has an empty open line at the end.
QString numbered(int from, int to)
{
    QString text;
    for (int i = from; i < to; ++i)
        text += QStringLiteral("match %1\n").arg(i);
    return text;
}

// The order of the members matters: they are initialised as declared, and search takes the clock
// in its constructor and is then given a pointer to lines. Both must exist before it and outlive
// it.
struct Search
{
    explicit Search(const QString &text, int maxLines = ConsoleLineStore::DefaultMaxLines, int linesPerStep = 1000)
        : lines(Gb, maxLines), search(clock, nullptr, linesPerStep)
    {
        lines.replace(text, 0);
        search.setLines(&lines);
    }
    // As the event loop would: steps until the search is through.
    void finish() { clock.advance(0); }

    ManualClock clock;
    ConsoleLineStore lines;
    ConsoleSearch search;
};

// Lists the matches as "line:column", from the top line down, so that one comparison covers both
// their places and their order.
QStringList places(const ConsoleSearch &search, int lineCount)
{
    QStringList found;
    for (int line = 0; line < lineCount; ++line) {
        for (const ConsoleSearch::Match &match : search.matchesOn(line))
            found.append(QStringLiteral("%1:%2").arg(line).arg(match.column));
    }
    return found;
}

} // namespace

class ConsoleSearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("count");
        QTest::newRow("any case") << "alpha" << false << QStringList{"0:0", "1:33", "1:43", "3:0"} << "4 of 4";
        QTest::newRow("case") << "alpha" << true << QStringList{"1:33", "1:43"} << "2 of 2";
        QTest::newRow("upper case") << "ALPHA" << true << QStringList{"3:0"} << "1 of 1";
        // The only hit runs from the last letter of the first "alpha" into "and", at column 33 + 4
        // = 37.
        QTest::newRow("not overlapping") << "a a" << false << QStringList{"1:37"} << "1 of 1";
        QTest::newRow("none") << "delta" << false << QStringList{} << "No matches";
        QTest::newRow("empty") << "" << false << QStringList{} << "";
    }
    void matches()
    {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        Search s(QString::fromLatin1(Fixture));
        s.search.find(text, caseSensitive, 3);
        s.finish();
        QVERIFY(s.search.isComplete());
        QTEST(places(s.search, s.lines.lineCount()), "found");
        QTEST(s.search.countText(), "count");
    }

    void firstMatchFromTheAnchorAndWrapping_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QString>("first");
        QTest::newRow("at the end") << 3 << "4 of 4";
        QTest::newRow("on a line without") << 2 << "3 of 4";
        QTest::newRow("at the top") << 0 << "1 of 4";
    }
    void firstMatchFromTheAnchorAndWrapping()
    {
        QFETCH(int, anchor);
        Search s(QString::fromLatin1(Fixture));
        // The spy is attached before find(), so the count of 1 covers the whole search: the
        // current match is announced once and does not jump while more are found.
        QSignalSpy moved(&s.search, &ConsoleSearch::currentMoved);
        s.search.find(QStringLiteral("alpha"), false, anchor);
        s.finish();
        QCOMPARE(moved.count(), 1);
        QTEST(s.search.countText(), "first");

        const int start = *s.search.currentIndex();
        for (int i = 1; i <= 4; ++i) {
            s.search.next();
            QCOMPARE(*s.search.currentIndex(), (start + i) % 4);
        }
        s.search.previous();
        QCOMPARE(*s.search.currentIndex(), (start + 3) % 4);
        // Searching for the same text again returns to the anchor's match. Had the position stayed
        // at start + 3, previous() would give start + 2.
        s.search.find(QStringLiteral("alpha"), false, anchor);
        s.finish();
        s.search.previous();
        QCOMPARE(*s.search.currentIndex(), (start + 3) % 4);
    }

    void noMatchAboveTheAnchorTakesTheFirstBelow()
    {
        Search s(QStringLiteral("one\ntwo\nmatch\nmatch"));
        s.search.find(QStringLiteral("match"), false, 0);
        s.finish();
        QCOMPARE(s.search.current()->line, 2);
    }

    void countFollowsLinesAsTheySearchGoes()
    {
        // Two lines per step make the partial counts predictable: eleven lines, counting the empty
        // last one, are searched from the bottom in pairs.
        Search s(numbered(0, 10), ConsoleLineStore::DefaultMaxLines, 2);
        s.search.find(QStringLiteral("match"), false, 9);
        QCOMPARE(s.search.countText(), QStringLiteral("Searching…"));
        // Steps go from the newest line up; the nearest match is the current one at once.
        s.search.step(); // the empty line after the last break, and line 9
        QCOMPARE(s.search.countText(), QStringLiteral("1 of 1…"));
        s.search.step();
        QCOMPARE(s.search.countText(), QStringLiteral("3 of 3…"));

        // New lines while searching, the open last line growing first.
        s.lines.append(QStringLiteral("match 10\nmat"), 0);
        s.search.linesAppended(0);
        s.search.step();
        QCOMPARE(s.search.count(), 4); // only line 10: "mat" is no match yet
        s.lines.append(QStringLiteral("ch 11\n"), 0);
        s.search.linesAppended(0);
        s.finish();
        QCOMPARE(s.search.countText(), QStringLiteral("10 of 12"));
        QCOMPARE(s.search.matchesOn(11).size(), 1);

        // Earlier output put in front: its last piece runs into the old first line.
        s.lines.prepend(QStringLiteral("match -1\nmatch "), 0);
        s.search.linesPrepended(1);
        s.finish();
        QCOMPARE(s.search.count(), 14); // "match match 0" holds two
        QCOMPARE(s.search.countText(), QStringLiteral("12 of 14"));
    }

    void countFollowsRetiredLines()
    {
        Search s(numbered(0, 8), 8);
        s.search.find(QStringLiteral("match 1"), false, 7);
        s.finish();
        QCOMPARE(s.search.count(), 1);
        // With a single match, previous() wraps round to the same one.
        s.search.previous();
        QCOMPARE(s.search.current()->line, 1);

        const int dropped = s.lines.append(numbered(8, 12), 0);
        QCOMPARE(dropped, 4);
        s.search.linesAppended(dropped);
        s.finish();
        // Line 1 retired, lines 10 and 11 arrived; the current match went with its line.
        QCOMPARE(places(s.search, s.lines.lineCount()), (QStringList{"6:0", "7:0"}));
        QCOMPARE(s.search.countText(), QStringLiteral("1 of 2"));
        QCOMPARE(s.search.current()->line, 6);
    }

    void newLinesReplaceEverything()
    {
        Search s(QStringLiteral("alpha\nalpha"));
        s.search.find(QStringLiteral("alpha"), false, 1);
        s.finish();
        QCOMPARE(s.search.count(), 2);
        s.lines.replace(QStringLiteral("beta alpha"), 0);
        // Setting the same store again makes the search start over on the new content. The search
        // text is kept, so find() need not be called again.
        s.search.setLines(&s.lines);
        s.finish();
        QCOMPARE(places(s.search, 1), QStringList{QStringLiteral("0:5")});
        QCOMPARE(s.search.text(), QStringLiteral("alpha"));
    }
};

QTEST_GUILESS_MAIN(ConsoleSearchTest)
#include "tst_ConsoleSearch.moc"
