/*
 * Checks ConsoleStream, which numbers console output by byte offset, and ConsoleRead::read(),
 * which answers a client's query from it. Text is appended in chunks, and slices come back through
 * tail(), after() and before(), with offsets that keep counting when old lines are dropped.
 * after() and before() return an empty optional for an offset they cannot continue from, while
 * read() turns such a query into the tail. The expected offsets follow from the line lengths of
 * numberedLines().
 */
#include "simulation/ConsoleRead.h"

#include <QTest>

using namespace devserver;

// Byte offsets, whole lines, retention and the rules for continuing a client's view.
class tst_ConsoleStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offsetsCountBytes();
    void continuations_data();
    void continuations();
    void retentionDropsWholeLines();
    void pagesEndAtTheirOffset();
    void reads_data();
    void reads();
};

namespace {

// "line 0\n" … "line N-1\n", all seven bytes up to line 9.
QByteArray numberedLines(int first, int count)
{
    QByteArray lines;
    for (int i = first; i < first + count; ++i)
        lines += "line " + QByteArray::number(i) + '\n';
    return lines;
}

} // namespace

void tst_ConsoleStream::offsetsCountBytes()
{
    ConsoleStream stream(QStringLiteral("s"), 1024);
    QCOMPARE(stream.end(), 0);
    // Six characters but eight bytes, since ü and ß take two each in UTF-8.
    stream.append("Grüße\n");
    // One append with two lines: "a" starts at 8 and "bb" at 10. Both are valid places to
    // continue, so line starts count, not the borders between appends.
    stream.append("a\nbb\n");
    QCOMPARE(stream.end(), 8 + 2 + 3);
    QCOMPARE(stream.oldest(), 0);
    QCOMPARE(stream.after(8)->output, QByteArray("a\nbb\n"));
    QCOMPARE(stream.after(10)->start, 10);
    // Offset 7 is the line break of the first line, still inside that line.
    QCOMPARE(stream.after(7), std::nullopt);
}

void tst_ConsoleStream::continuations_data()
{
    QTest::addColumn<bool>("after");      // else before
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QByteArray>("output");

    // Held: "line 0\n" at 0, "line 1\n" at 7, "line 2\n" at 14; the end is 21.
    QTest::newRow("after a line start") << true << qint64(7) << true << qint64(7) << QByteArray("line 1\nline 2\n");
    // The end is a valid offset with an empty answer. That differs from a refusal: the client is
    // up to date and can keep its view.
    QTest::newRow("after the end: nothing new") << true << qint64(21) << true << qint64(21) << QByteArray();
    QTest::newRow("after, inside a line") << true << qint64(9) << false << qint64(0) << QByteArray();
    QTest::newRow("after, past the end") << true << qint64(22) << false << qint64(0) << QByteArray();
    QTest::newRow("before the end") << false << qint64(21) << true << qint64(0) << numberedLines(0, 3);
    QTest::newRow("before a line start") << false << qint64(14) << true << qint64(0) << numberedLines(0, 2);
    // Paging back past the first line gives an empty page, not a refusal.
    QTest::newRow("before the oldest: empty") << false << qint64(0) << true << qint64(0) << QByteArray();
    QTest::newRow("before, inside a line") << false << qint64(15) << false << qint64(0) << QByteArray();
    // 28 would be a line start if another line had been written; being past the end is enough to
    // refuse it.
    QTest::newRow("before, past the end") << false << qint64(28) << false << qint64(0) << QByteArray();
}

void tst_ConsoleStream::continuations()
{
    QFETCH(bool, after);
    QFETCH(qint64, offset);
    QFETCH(bool, answered);
    QFETCH(qint64, start);
    QFETCH(QByteArray, output);

    ConsoleStream stream(QStringLiteral("s"), 1024);
    stream.append(numberedLines(0, 3));
    // The limit of 200 is far above the three lines held, so it plays no part here.
    const std::optional<ConsoleSlice> slice = after ? stream.after(offset) : stream.before(offset, 200);
    // For a refused offset the remaining columns have no meaning, and reading the empty optional
    // would be undefined.
    QCOMPARE(slice.has_value(), answered);
    if (!slice)
        return;
    QCOMPARE(slice->start, start);
    QCOMPARE(slice->output, output);
    // A slice from after() runs to the stream's end; one from before() stops at the offset asked
    // for, even when it is empty.
    QCOMPARE(slice->end, after ? stream.end() : offset);
}

void tst_ConsoleStream::retentionDropsWholeLines()
{
    // Of 78 bytes written, dropping three lines would leave 57, still too many; the fourth brings
    // it to exactly 50, which is allowed. The cut falls inside the first chunk.
    ConsoleStream stream(QStringLiteral("s"), 50);
    stream.append(numberedLines(0, 10));          // 70 bytes in one chunk
    stream.append(numberedLines(10, 1));          // "line 10\n", 8 bytes
    // Offsets are never renumbered: the end counts dropped bytes too.
    QCOMPARE(stream.end(), 78);
    // Whole lines go until at most 50 bytes are held: lines 0 to 3 (28 bytes) are gone.
    QCOMPARE(stream.oldest(), 28);
    const ConsoleSlice all = stream.tail(1000);
    QCOMPARE(all.start, 28);
    QVERIFY(all.output.startsWith("line 4\n"));
    QVERIFY(all.output.size() <= 50);
    QCOMPARE(stream.after(21), std::nullopt);     // dropped
    QCOMPARE(stream.after(28)->output, all.output);
    QCOMPARE(stream.before(28, 10)->output, QByteArray());
    // before() treats a dropped offset differently: there is nothing older to show, so the page is
    // empty.
    QCOMPARE(stream.before(21, 10)->output, QByteArray());
    QCOMPARE(stream.before(35, 10)->output, QByteArray("line 4\n"));
}

void tst_ConsoleStream::pagesEndAtTheirOffset()
{
    // 1 MiB, well above the 4390 bytes of 500 lines, so nothing is dropped.
    ConsoleStream stream(QStringLiteral("s"), 1 << 20);
    stream.append(numberedLines(0, 500));
    // The tail is 200 lines, 300 to 499.
    const ConsoleSlice tail = stream.tail(ConsoleRead::TailLines);
    QCOMPARE(tail.output.count('\n'), ConsoleRead::TailLines);
    QCOMPARE(tail.end, stream.end());
    QVERIFY(tail.output.startsWith("line 300\n"));

    // The next page starts from the tail's own start, so the two join without a gap or an overlap.
    const ConsoleSlice page = *stream.before(tail.start, ConsoleRead::PageLines);
    QCOMPARE(page.end, tail.start);
    QVERIFY(page.output.startsWith("line 100\n"));
    QVERIFY(page.output.endsWith("line 299\n"));
    // Just 100 lines are left, so the last page is shorter than asked for and begins at 0.
    const ConsoleSlice first = *stream.before(page.start, ConsoleRead::PageLines);
    QCOMPARE(first.start, 0);
    QCOMPARE(first.output, numberedLines(0, 100));
}

void tst_ConsoleStream::reads_data()
{
    QTest::addColumn<int>("kind");            // ConsoleQuery::Kind
    QTest::addColumn<QString>("stream");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("start");        // of the answer
    QTest::addColumn<qint64>("end");

    // 300 lines: 10 of seven bytes, 90 of eight, 200 of nine, 2590 bytes. The tail is
    // the last 200, from 790.
    const int tail = int(ConsoleQuery::Kind::Tail);
    const int after = int(ConsoleQuery::Kind::After);
    const int before = int(ConsoleQuery::Kind::Before);
    QTest::newRow("tail") << tail << "" << qint64(0) << qint64(790) << qint64(2590);
    // 2581 is the start of the last line, nine bytes before the end.
    QTest::newRow("after, current stream") << after << "s" << qint64(2581) << qint64(2581) << qint64(2590);
    // The same offset under another stream's id means nothing here, so the client gets the tail
    // and starts afresh.
    QTest::newRow("after, an older stream") << after << "old" << qint64(2581) << qint64(790) << qint64(2590);
    // 2585 lies inside the last line. The answer is the tail, and its start tells the client that
    // its view was not continued.
    QTest::newRow("after, an offset it cannot continue from") << after << "s" << qint64(2585) << qint64(790)
                                                              << qint64(2590);
    QTest::newRow("before, current stream") << before << "s" << qint64(790) << qint64(0) << qint64(790);
    QTest::newRow("before, an older stream") << before << "old" << qint64(790) << qint64(790) << qint64(2590);
    QTest::newRow("before the oldest") << before << "s" << qint64(0) << qint64(0) << qint64(0);
}

void tst_ConsoleStream::reads()
{
    QFETCH(int, kind);
    QFETCH(QString, stream);
    QFETCH(qint64, offset);
    QFETCH(qint64, start);
    QFETCH(qint64, end);

    ConsoleStream current(QStringLiteral("s"), 1 << 20);
    current.append(numberedLines(0, 300));
    // The snapshot names the stream it was read from, which a client needs for its next query.
    const ConsoleSnapshot snapshot = ConsoleRead::read(&current, {ConsoleQuery::Kind(kind), stream, offset});
    QCOMPARE(snapshot.stream, QStringLiteral("s"));
    QCOMPARE(snapshot.oldest, 0);
    QCOMPARE(snapshot.slice.start, start);
    QCOMPARE(snapshot.slice.end, end);
    QCOMPARE(snapshot.slice.output.size(), end - start);

    // A null stream stands for a server without a process. Whatever the query, the answer has no
    // stream id and no output.
    const ConsoleSnapshot none = ConsoleRead::read(nullptr, {ConsoleQuery::Kind(kind), stream, offset});
    QVERIFY(none.stream.isEmpty());
    QCOMPARE(none.slice.end, 0);
    QVERIFY(none.slice.output.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ConsoleStream)
#include "tst_ConsoleStream.moc"
