#include "LocaleFormat.h"

#include <QtTest>

class LocaleFormatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timeOfDay_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("zone in brackets") << "ca-ES" << "9:05:07";
        QTest::newRow("zone after a comma") << "be-BY" << "09:05:07";
        QTest::newRow("zone after the day period") << "sq-AL" << "9:05:07 E PARADITES";
        QTest::newRow("zone in front") << "zh-CN" << "09:05:07";
        QTest::newRow("day period Qt does not know") << "zh-TW" << QString::fromUtf8("上午9:05:07");
        QTest::newRow("en-GB") << "en-GB" << "09:05:07";
        QTest::newRow("en-US") << "en-US" << "9:05:07 AM";
        QTest::newRow("de-DE") << "de-DE" << "09:05:07";
        QTest::newRow("words between the fields") << "fr-CA" << "09 h 05 min 07 s";
        QTest::newRow("ja-JP") << "ja-JP" << QString::fromUtf8("9時05分07秒");
        QTest::newRow("ar-EG") << "ar-EG" << QString::fromUtf8("٩:٠٥:٠٧ ص");
    }
    void timeOfDay()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const QDateTime moment(QDate(2024, 3, 1), QTime(9, 5, 7), Qt::UTC);
        QCOMPARE(LocaleFormat::timeOfDay(moment, QLocale(locale)), text);
    }

    void timeOfDayIsCleanInEveryLocale()
    {
        const QDateTime moment(QDate(2024, 3, 1), QTime(21, 43, 56), Qt::UTC);
        const QString dangling = QStringLiteral(",;:([");
        QStringList faults;
        for (const QLocale &locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString text = LocaleFormat::timeOfDay(moment, locale);
            const bool hasFields = (text.contains(locale.toString(21)) || text.contains(locale.toString(9)))
                && text.contains(locale.toString(43)) && text.contains(locale.toString(56));
            const bool clean = !text.isEmpty() && text == text.trimmed() && !dangling.contains(text.back())
                && !dangling.contains(text.front()) && !text.contains(QLatin1String("()"))
                && !text.contains(QLatin1String("[]"));
            if (!hasFields || !clean)
                faults << locale.name() + QLatin1String(": ") + text;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }
};

QTEST_GUILESS_MAIN(LocaleFormatTest)
#include "tst_LocaleFormat.moc"
