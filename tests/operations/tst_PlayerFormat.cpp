/*
 * Pins down the exact text the formatter produces for statistics, play times, ban countdowns,
 * punishment times and languages. The statistic and countdown cases are tables: a _data method
 * fills the rows and the method of the same name runs once for each of them. The calls take plain
 * values and share no state, so a failing row points straight at one formatting rule.
 */
#include "PlayerFormat.h"

#include <QRegularExpression>
#include <QTest>

// The fixed formats of the Players page; TZ is UTC in the suite.
class tst_PlayerFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statistics_data();
    void statistics();
    void playTimeMinutesOfExtremeValues();
    void countdown_data();
    void countdown();
    void punishmentTimes();
    void hubLanguages();
};

void tst_PlayerFormat::statistics_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");   // invalid: missing
    QTest::addColumn<QString>("shown");

    QTest::newRow("grouped") << "blocksMined" << QVariant(1234567.0) << "1,234,567";
    QTest::newRow("three decimals at most") << "flightTime" << QVariant(12.34567) << "12.346";
    // The double nearest to 1.0005 lies slightly below it, so rounding the binary value would give
    // 1. The expected 1.001 needs rounding on the decimal digits as written.
    QTest::newRow("half away from zero, as written") << "flightTime" << QVariant(1.0005) << "1.001";
    QTest::newRow("negative half away from zero") << "deaths" << QVariant(-2.0005) << "-2.001";
    // Rounding to three decimals gives 1000.000, so the grouping comma has to be placed after the
    // rounding, not before.
    QTest::newRow("carry into the whole part") << "exploredArea" << QVariant(999.9996) << "1,000";
    QTest::newRow("trailing zeros dropped") << "deaths" << QVariant(2.5) << "2.5";
    QTest::newRow("zero") << "deaths" << QVariant(0.0) << "0";
    // The rounded value is zero, and it must not keep the minus sign.
    QTest::newRow("tiny negative rounds to zero") << "deaths" << QVariant(-0.0001) << "0";
    QTest::newRow("distance in metres") << "distanceWalked" << QVariant(255704.52755) << "255,704.528 m";
    // 3725 s is 3600 + 2 * 60 + 5; the 5 seconds are dropped.
    QTest::newRow("play time 1 h 2 min 5 s") << "playTimeSeconds" << QVariant(3725.0) << "1 h 2 min";
    // 1111 hours take 3,999,600 s. The remaining 400 s hold 6 whole minutes.
    QTest::newRow("play time hours grouped") << "playTimeSeconds" << QVariant(4000000.0) << "1,111 h 6 min";
    // Minutes are cut, not rounded, so 59.9 s does not become a minute.
    QTest::newRow("play time under a minute") << "playTimeSeconds" << QVariant(59.9) << "0 h 0 min";
    QTest::newRow("missing") << "deaths" << QVariant() << "—";
}

void tst_PlayerFormat::statistics()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    // An invalid variant becomes nullopt, which keeps a missing figure apart from a real 0: the
    // first shows a dash, the second "0".
    const std::optional<double> number = value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
    QCOMPARE(PlayerFormat::statistic(key, number), shown);
}

// Any finite figure a server sends keeps its minutes within 0..59 (and their cast defined).
void tst_PlayerFormat::playTimeMinutesOfExtremeValues()
{
    // Accepts one or two digits up to 59, anchored at the end, and leaves the hour part open.
    const QRegularExpression minutes(QStringLiteral(" h [0-5]?[0-9] min$"));
    for (const double seconds : {1.3436356426132005e82, -8.7184123902328645e80, 1.8083647528464222e227, -30.0}) {
        const QString shown = PlayerFormat::statistic(QStringLiteral("playTimeSeconds"), seconds);
        // The hour figure can run to hundreds of characters, so a failure prints only the tail,
        // where the minutes are.
        QVERIFY2(minutes.match(shown).hasMatch(), qPrintable(shown.right(40)));
    }
    // Hours round down: -30 s is hour -1 plus 3570 s, and 3570 s is 59 whole minutes.
    QCOMPARE(PlayerFormat::statistic(QStringLiteral("playTimeSeconds"), -30.0), QStringLiteral("-1 h 59 min"));
}

void tst_PlayerFormat::countdown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("expiresInMs");
    QTest::addColumn<QString>("shown");

    // The kind travels through the table as an int and is cast back in countdown().
    const int at = int(PunishmentTime::Kind::At);
    QTest::newRow("1d 1h 1m 1s") << at << qint64((86400 + 3600 + 60 + 1) * 1000) << "1d 1h 1m 1s";
    QTest::newRow("rounded down") << at << qint64(1999) << "0d 0h 0m 1s";
    QTest::newRow("past: never below zero") << at << qint64(-5000) << "0d 0h 0m 0s";
    QTest::newRow("null: permanent") << int(PunishmentTime::Kind::Null) << qint64(0) << "Permanent";
    QTest::newRow("absent") << int(PunishmentTime::Kind::Absent) << qint64(0) << "Not available";
}

void tst_PlayerFormat::countdown()
{
    QFETCH(int, kind);
    QFETCH(qint64, expiresInMs);
    QFETCH(QString, shown);
    // A fixed present keeps the result independent of the real clock; the rows give only the
    // distance from it.
    const qint64 now = 1'800'000'000'000;
    QCOMPARE(PlayerFormat::countdown({PunishmentTime::Kind(kind), now + expiresInMs}, now), shown);
    // A zero end time counts as none.
    QCOMPARE(PlayerFormat::countdown({PunishmentTime::Kind::At, 0}, now), QStringLiteral("Not available"));
}

void tst_PlayerFormat::punishmentTimes()
{
    const qint64 ms = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC).toMSecsSinceEpoch();
    // The day comes before the month: 4 March is written 04/03.
    QCOMPARE(PlayerFormat::punishmentTime({PunishmentTime::Kind::At, ms}), QStringLiteral("04/03/2026, 05:06:07"));
    QCOMPARE(PlayerFormat::punishmentTime({PunishmentTime::Kind::Null, 0}), QStringLiteral("Permanent"));
    QCOMPARE(PlayerFormat::punishmentTime({PunishmentTime::Kind::Absent, 0}), QStringLiteral("Not available"));
}

void tst_PlayerFormat::hubLanguages()
{
    QCOMPARE(PlayerFormat::hubLanguage(QStringLiteral("cs-CZ")), QStringLiteral("🇨🇿 Čeština"));
    QCOMPARE(PlayerFormat::hubLanguage(QStringLiteral("ja-JP")), QStringLiteral("🇯🇵 日本語"));
    // A language code without an entry gives the same dash as an empty one.
    QCOMPARE(PlayerFormat::hubLanguage(QStringLiteral("de-DE")), QStringLiteral("—"));
    QCOMPARE(PlayerFormat::hubLanguage(QString()), QStringLiteral("—"));
}

QTEST_GUILESS_MAIN(tst_PlayerFormat)
#include "tst_PlayerFormat.moc"
