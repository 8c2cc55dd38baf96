#include "ConsoleLineStore.h"
#include "MinecraftTimestamps.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

qint64 utc(int day, int hours, int minutes, int seconds, int ms = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hours, minutes, seconds, ms), Qt::UTC).toMSecsSinceEpoch();
}

const QLocale Gb(QLocale::English, QLocale::UnitedKingdom);

} // namespace

class ConsoleTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The clocks go forward on 29 March 2026 at 01:00 UTC: a line placed on the wrong side of
        // midnight then shows another local time, so a wrong day shows.
        qputenv("TZ", "Europe/London");
        tzset();
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc(28, 12, 0, 0)).offsetFromUtc(), 0);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc(29, 12, 0, 0)).offsetFromUtc(), 3600);
    }

    void logLineForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("seconds");
        QTest::newRow("server thread") << "[12:34:56] [Server thread/INFO]: Done" << 45296;
        QTest::newRow("thread with slash") << "[00:00:01] [Worker-Main/3/WARN]: slow" << 1;
        QTest::newRow("every level") << "[23:59:59] [main/FATAL]: x" << 86399;
        QTest::newRow("no level tag") << "[12:00:00] Server started" << -1;
        QTest::newRow("unknown level") << "[12:00:00] [main/NOTICE]: x" << -1;
        QTest::newRow("missing colon") << "[12:00:00] [main/INFO] x" << -1;
        QTest::newRow("empty thread") << "[12:00:00] [/INFO]: x" << -1;
        QTest::newRow("hour 24") << "[24:00:00] [main/INFO]: x" << -1;
        QTest::newRow("minute 60") << "[12:60:00] [main/INFO]: x" << -1;
        QTest::newRow("one digit") << "[1:00:00] [main/INFO]: x" << -1;
        QTest::newRow("stack line") << "\tat net.example.Main.run(Main.java:10)" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void logLineForm()
    {
        QFETCH(QString, line);
        QFETCH(int, seconds);
        QCOMPARE(MinecraftTimestamps::logLineSeconds(line).value_or(-1), seconds);
    }

    void severityFromTheLevelTag()
    {
        ConsoleLineStore store(QLocale::c());
        store.replace(QStringLiteral("[12:00:00] [main/INFO]: fine\n"
                                     "[12:00:01] [main/WARN]: slow\n"
                                     "[12:00:02] [main/ERROR]: broken\n"
                                     "[12:00:03] [main/FATAL]: gone\n"
                                     "[12:00:04] WARN without a tag\n"
                                     "ERROR at the start"),
                      0);
        using S = ConsoleLineStore::Severity;
        const QList<S> expected{S::Plain, S::Warning, S::Error, S::Error, S::Plain, S::Plain};
        for (int i = 0; i < store.lineCount(); ++i)
            QCOMPARE(store.severity(i), expected.at(i));
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("expected");
        // On the day before, 23:59:58 is still winter time; on the same day it would show 00:59:58.
        QTest::newRow("just after midnight, two days")
            << "[23:59:58] [Server thread/INFO]: a\n[00:00:01] [Server thread/INFO]: b" << utc(29, 0, 0, 3)
            << "[23:59:58] [Server thread/INFO]: a\n[00:00:01] [Server thread/INFO]: b";
        // Summer time on the day, winter time on the day before.
        QTest::newRow("within the tolerance stays on the day") << "[12:00:04] [main/INFO]: early" << utc(29, 12, 0, 0)
                                                               << "[13:00:04] [main/INFO]: early";
        QTest::newRow("past the tolerance is the day before") << "[12:00:06] [main/INFO]: late" << utc(29, 12, 0, 0)
                                                              << "[12:00:06] [main/INFO]: late";
        QTest::newRow("other lines untouched")
            << "Loading libraries\n[10:00:00] no tag\n[10:00:00] [main/INFO]: ok\n" << utc(29, 11, 0, 0)
            << "Loading libraries\n[10:00:00] no tag\n[11:00:00] [main/INFO]: ok\n";
    }
    void conversion()
    {
        QFETCH(QString, text);
        QFETCH(qint64, now);
        QTEST(MinecraftTimestamps::convert(text, now, Gb), "expected");
        ConsoleLineStore store(Gb);
        store.replace(text, now);
        QTEST(store.displayText(), "expected");
    }

    void placementWalksBackOverDays()
    {
        // 23:59:58 after 00:00:01 belongs to the day before; a 12:00:06 line read at 12:00:00 too.
        QCOMPARE(MinecraftTimestamps::place(utc(14, 0, 0, 1), 86398), utc(13, 23, 59, 58));
        QCOMPARE(MinecraftTimestamps::place(utc(14, 12, 0, 0), 12 * 3600 + 5), utc(14, 12, 0, 5));
        QCOMPARE(MinecraftTimestamps::place(utc(14, 12, 0, 0), 12 * 3600 + 6), utc(13, 12, 0, 6));
    }

    void storeJoinsLines()
    {
        ConsoleLineStore store(Gb);
        QVERIFY(store.isEmpty());
        store.replace(u"alpha\nbe", 0);
        store.append(u"ta\ngamma\n", 0);
        store.prepend(u"zero\nx", 0);
        QCOMPARE(store.displayText(), QStringLiteral("zero\nxalpha\nbeta\ngamma\n"));
        QCOMPARE(store.lineCount(), 5);
        QCOMPARE(store.lineLength(1), 6);
        store.replace(u"ünïcødé ✓", 0);
        QCOMPARE(store.rawLine(0), QStringLiteral("ünïcødé ✓"));
        QCOMPARE(store.lineLength(0), 9);
    }

    void storeDropsTheOldestLinesBeyondItsLimit()
    {
        ConsoleLineStore store(Gb, 3);
        QCOMPARE(store.replace(u"a\nb\nc\nd\ne", 0), 1); // the open last line does not count
        QCOMPARE(store.displayText(), QStringLiteral("b\nc\nd\ne"));
        QVERIFY(store.hasDropped());
        QCOMPARE(store.append(u"\nf\n", 0), 2);
        QCOMPARE(store.displayText(), QStringLiteral("d\ne\nf\n"));
        QCOMPARE(store.prepend(u"z\n", 0), 0); // older than what was dropped: nothing to join
        QCOMPARE(store.displayText(), QStringLiteral("d\ne\nf\n"));
        QCOMPARE(store.replace(u"x\ny", 0), 0);
        QVERIFY(!store.hasDropped());
        QCOMPARE(store.prepend(u"u\nv\nw\n", 0), 1); // the oldest are the ones just put in front
        QCOMPARE(store.displayText(), QStringLiteral("v\nw\nx\ny"));
    }

    // Text keeps coming for a long time; what the store holds stays what its limit allows.
    void storeMemoryStaysFlatPastItsLimit()
    {
        constexpr int Limit = 1000;
        ConsoleLineStore store(Gb, Limit);
        const QString chunk = (QString(99, u'x') + u'\n').repeated(100);
        qint64 most = 0;
        for (int i = 0; i < 400; ++i) { // 4 MB of text, 40 times the limit
            store.append(chunk, 0);
            most = qMax(most, store.heldBytes());
        }
        QCOMPARE(store.lineCount(), Limit + 1);
        QVERIFY2(most < 3 * 1024 * 1024, qPrintable(QString::number(most)));
    }

    // Whatever the order of appends and prepends and however time moves, the store shows
    // exactly what converting the whole text at the latest change gives.
    void incrementalEqualsFullConversion()
    {
        QRandomGenerator random(20261222);
        for (int round = 0; round < 40; ++round) {
            // Now on the day the clocks go forward, lines back over the two days before.
            qint64 now = utc(29, 0, 0, 0) + random.bounded(86400) * 1000LL;
            // Lines generated backwards in time from now, so days roll over now and then.
            QStringList lines;
            qint64 moment = now + 3000;
            for (int i = 0; i < 300; ++i) {
                moment -= random.bounded(600) * 1000LL;
                const QTime time = QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC).time();
                if (random.bounded(5) == 0)
                    lines.prepend(QStringLiteral("\tat frame %1").arg(i));
                else
                    lines.prepend(QStringLiteral("[%1] [Server thread/INFO]: line %2").arg(time.toString("HH:mm:ss")).arg(i));
            }
            const QString full = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
            // Start somewhere in the middle, then grow at both ends in random chunks.
            qsizetype begin = full.size() / 2;
            qsizetype end = begin;
            ConsoleLineStore store(Gb);
            // Keeps the newest lines only, placed as in the whole text.
            constexpr int Limit = 120;
            ConsoleLineStore limited(Gb, Limit);
            for (ConsoleLineStore *each : {&store, &limited})
                each->replace(QStringView(full).mid(begin, 0), now);
            while (begin > 0 || end < full.size()) {
                now += random.bounded(4000);
                const qsizetype chunk = 1 + random.bounded(400);
                if (random.bounded(2) == 0 && end < full.size()) {
                    const qsizetype take = qMin(chunk, full.size() - end);
                    for (ConsoleLineStore *each : {&store, &limited})
                        each->append(QStringView(full).mid(end, take), now);
                    end += take;
                } else if (begin > 0) {
                    const qsizetype take = qMin(chunk, begin);
                    for (ConsoleLineStore *each : {&store, &limited})
                        each->prepend(QStringView(full).mid(begin - take, take), now);
                    begin -= take;
                }
                const QString expected = MinecraftTimestamps::convert(full.mid(begin, end - begin), now, Gb);
                QCOMPARE(store.displayText(), expected);
                const QStringList lines = expected.split(QLatin1Char('\n'));
                QCOMPARE(limited.displayText(), lines.mid(qMax(0, int(lines.size()) - Limit - 1)).join(QLatin1Char('\n')));
            }
        }
    }
};

QTEST_GUILESS_MAIN(ConsoleTextTest)
#include "tst_ConsoleText.moc"
