#include "JsonRead.h"

#include <QtTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(std::optional<qint64>)

class JsonReadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void integers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<std::optional<qint64>>("integer");
        const std::optional<qint64> none;
        QTest::newRow("whole") << QJsonValue(42) << std::optional<qint64>(42);
        QTest::newRow("negative") << QJsonValue(-7) << std::optional<qint64>(-7);
        QTest::newRow("whole double") << QJsonValue(3.0) << std::optional<qint64>(3);
        QTest::newRow("largest exact") << QJsonValue(double(JsonRead::MaxExactInteger))
                                       << std::optional<qint64>(JsonRead::MaxExactInteger);
        QTest::newRow("beyond exact") << QJsonValue(double(JsonRead::MaxExactInteger) * 2) << none;
        QTest::newRow("huge") << QJsonValue(1e300) << none;
        QTest::newRow("hugely negative") << QJsonValue(-1e19) << none;
        QTest::newRow("infinite") << QJsonValue(std::numeric_limits<double>::infinity()) << none;
        QTest::newRow("not a number") << QJsonValue(std::nan("")) << none;
        QTest::newRow("fraction") << QJsonValue(2.5) << none;
        QTest::newRow("text") << QJsonValue(QStringLiteral("3")) << none;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << none;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << none;
        QTest::newRow("flag") << QJsonValue(true) << none;
    }
    void integers()
    {
        QFETCH(QJsonValue, value);
        QTEST(JsonRead::integer(value), "integer");
    }

    void numbersTextsFlags()
    {
        QCOMPARE(JsonRead::number(QJsonValue(1.5)), std::optional<double>(1.5));
        QVERIFY(!JsonRead::number(QJsonValue(std::numeric_limits<double>::infinity())));
        QCOMPARE(JsonRead::numberOrDigits(QJsonValue(QStringLiteral("1048576"))), std::optional<double>(1048576));
        QVERIFY(!JsonRead::numberOrDigits(QJsonValue(QStringLiteral("12 MB"))));
        QVERIFY(!JsonRead::numberOrDigits(QJsonValue(QStringLiteral("-1"))));
        QVERIFY(!JsonRead::numberOrDigits(QJsonValue(QString())));
        QCOMPARE(JsonRead::text(QJsonValue(QStringLiteral("a"))), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(!JsonRead::text(QJsonValue(1)));
        QVERIFY(JsonRead::flag(QJsonValue(true)));
        for (const QJsonValue &notTrue : {QJsonValue(false), QJsonValue(1), QJsonValue(QStringLiteral("true")),
                                          QJsonValue(QJsonValue::Null)})
            QVERIFY(!JsonRead::flag(notTrue));
        QCOMPARE(JsonRead::texts(QJsonArray{"a", 1, QJsonValue::Null, " b\n", QJsonObject()}),
                 QStringList({"a", " b\n"}));
    }

    void timestamps()
    {
        const QDateTime expected(QDate(2026, 3, 14), QTime(9, 5, 7, 250), Qt::UTC);
        QCOMPARE(JsonRead::timestamp(QJsonValue(QStringLiteral("2026-03-14T09:05:07.250Z"))), expected);
        QCOMPARE(JsonRead::timestamp(QJsonValue(double(expected.toMSecsSinceEpoch()))), expected);
        QCOMPARE(JsonRead::timestamp(QJsonValue(QStringLiteral("2026-03-14T10:05:07+01:00")))->toUTC(),
                 expected.addMSecs(-250));
        QVERIFY(!JsonRead::timestamp(QJsonValue(QStringLiteral("yesterday"))));
        QVERIFY(!JsonRead::timestamp(QJsonValue(1e300)));
        QVERIFY(!JsonRead::timestamp(QJsonValue(QJsonValue::Null)));
    }

    void fieldsOfAnything()
    {
        // Fields of a value that is no object read as absent, never as a crash or a default object.
        const JsonRead::Fields fields(QJsonValue(QStringLiteral("oops")));
        QVERIFY(!fields.has(QLatin1String("id")));
        QCOMPARE(fields.text(QLatin1String("id")), QString());
        QVERIFY(!fields.integer(QLatin1String("n")));
        QVERIFY(fields.array(QLatin1String("list")).isEmpty());
    }

    void listsLeaveOutWhatTheyCannotRead()
    {
        struct Even
        {
            qint64 n;
            static std::optional<Even> read(const QJsonValue &value)
            {
                const auto n = JsonRead::integer(value);
                return n && *n % 2 == 0 ? std::optional<Even>(Even{*n}) : std::nullopt;
            }
        };
        const QJsonArray mixed{2, 3, QStringLiteral("a"), 4, QJsonValue::Null};
        const QList<Even> evens = JsonRead::records<Even>(mixed);
        QCOMPARE(evens.size(), 2);
        QCOMPARE(evens[1].n, 4);
        QCOMPARE(JsonRead::texts(mixed), QStringList{QStringLiteral("a")});
    }
};

QTEST_GUILESS_MAIN(JsonReadTest)
#include "tst_JsonRead.moc"
