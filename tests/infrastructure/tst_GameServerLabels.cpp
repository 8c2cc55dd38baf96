/*
 * Checks the texts shown for game servers and host figures, from raw JSON to finished string. Rows
 * carry JSON text, so the reading rules for absent, null, mistyped and oversized values are tested
 * together with the formatting. There is no transport and no shared state: a slot parses its
 * input, calls one text function and compares. A figure that cannot be read becomes a dash, while
 * an unknown state or kind gives an empty text.
 */
#include "GameServerLabels.h"
#include "GameServerStatusText.h"
#include "JsonRead.h"
#include "LocaleFormat.h"

#include <QJsonDocument>
#include <QtTest>

#include <cmath>

namespace {

// The result of read() is dereferenced unchecked, so a row must be an object that read() accepts;
// even an empty one is. Text that fails to parse also arrives as an empty object.
GameServerRecord json(const char *text)
{
    return *GameServerRecord::read(QJsonDocument::fromJson(text).object());
}

} // namespace

class GameServerLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Text and green mark are decided separately: the mark follows the state, while the lifecycle
    // can change the wording. A failed server that still answers reads "Needs attention" and stays
    // green.
    void badge_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("online");
        QTest::newRow("running online") << QByteArray(R"({"state":"online","lifecycle":"running"})") << "Online" << true;
        QTest::newRow("failed but online keeps green") << QByteArray(R"({"state":"online","lifecycle":"failed"})")
                                                       << "Needs attention" << true;
        QTest::newRow("starting offline") << QByteArray(R"({"state":"offline","lifecycle":"starting"})") << "Starting"
                                          << false;
        QTest::newRow("stopped offline") << QByteArray(R"({"state":"offline","lifecycle":"stopped"})") << "Offline"
                                         << false;
        // Without a statusSource the record counts as reported by an agent, so unavailable means a
        // missing heartbeat. The next row names another source and gets the neutral wording.
        QTest::newRow("agent without heartbeat") << QByteArray(R"({"state":"unavailable","lifecycle":"running"})")
                                                 << "No heartbeat" << false;
        QTest::newRow("minecraft unavailable")
            << QByteArray(R"({"state":"unavailable","statusSource":"minecraft"})") << "Status unavailable" << false;
        // An unknown state is left blank; the raw word is not shown.
        QTest::newRow("unknown state") << QByteArray(R"({"state":"sleeping"})") << "" << false;
    }
    void badge()
    {
        QFETCH(QByteArray, record);
        const auto badge = GameServerLabels::statusBadge(json(record));
        // QTEST compares with the named column of the current row, so the expected values need no
        // fetch.
        QTEST(badge.text, "text");
        QTEST(badge.online, "online");
    }

    void kindAndVersion_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("line");
        QTest::newRow("version") << QByteArray(R"({"kind":"lobby","minecraftVersion":"1.21.4"})") << "Lobby · 1.21.4";
        // Null and absent mean the same: an agent's record falls back to a fixed version text.
        QTest::newRow("no version, agent") << QByteArray(R"({"kind":"survival","minecraftVersion":null})")
                                           << "Survival · Fabric 26.3";
        QTest::newRow("absent version, agent") << QByteArray(R"({"kind":"auth"})") << "Auth · Fabric 26.3";
        // An empty string counts as a given version, so there is no fallback, and the separator
        // goes too.
        QTest::newRow("empty version") << QByteArray(R"({"kind":"auth","minecraftVersion":""})") << "Auth";
        // The fallback belongs to agent records only; here the kind stands alone.
        QTest::newRow("no version, minecraft") << QByteArray(R"({"kind":"custom","statusSource":"minecraft"})")
                                               << "Custom";
        // This id replaces the label of the kind, while the version is still added after it.
        QTest::newRow("thornvale") << QByteArray(R"({"id":"thornvale-live","kind":"survival","minecraftVersion":"1.21"})")
                                   << "Tarnhol Thornvale · 1.21";
        // The special label needs both the id and the loopback host; the next row changes only the
        // host and gets the plain label of its kind.
        QTest::newRow("test host on loopback")
            << QByteArray(R"({"id":"hetzner-test","host":"127.0.0.1","kind":"custom","statusSource":"minecraft"})")
            << "Tarnhol Core · Test";
        QTest::newRow("test host elsewhere")
            << QByteArray(R"({"id":"hetzner-test","host":"10.0.0.2","kind":"custom","statusSource":"minecraft"})")
            << "Custom";
        QTest::newRow("unknown kind") << QByteArray(R"({"kind":"arena","statusSource":"minecraft"})") << "";
    }
    void kindAndVersion()
    {
        QFETCH(QByteArray, record);
        QTEST(GameServerLabels::versionLine(json(record)), "line");
    }

    void playerCount_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("count");
        QTest::newRow("both") << QByteArray(R"({"onlinePlayers":3,"maxPlayers":20})") << "3/20";
        // Zero is a real count and is shown; only the missing slots turn into a dash.
        QTest::newRow("no slots") << QByteArray(R"({"onlinePlayers":0,"maxPlayers":null})") << "0/—";
        // Without a player count the slots are dropped as well, leaving a single dash.
        QTest::newRow("no players") << QByteArray(R"({"onlinePlayers":null,"maxPlayers":20})") << "—";
        QTest::newRow("absent") << QByteArray("{}") << "—";
        // JSON numbers arrive as doubles. A value too large to be an exact integer is treated as
        // missing, not converted or clamped.
        QTest::newRow("beyond exact integers") << QByteArray(R"({"onlinePlayers":1e300,"maxPlayers":9223372036854775807})")
                                               << "—";
        QTest::newRow("slots beyond range") << QByteArray(R"({"onlinePlayers":2,"maxPlayers":-1e19})") << "2/—";
        // A fraction is not rounded to a count; it is treated as missing.
        QTest::newRow("fraction") << QByteArray(R"({"onlinePlayers":2.5,"maxPlayers":20})") << "—";
    }
    void playerCount()
    {
        QFETCH(QByteArray, record);
        QTEST(GameServerLabels::playerCount(json(record)), "count");
    }

    void heartbeat()
    {
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
        // The expected text is the UTC time of the input in 24-hour form, with the milliseconds
        // dropped.
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":"2026-03-14T09:05:07.250Z"})"), gb),
                 QStringLiteral("09:05:07"));
        // The same second as above, given as milliseconds since 1970: numbers and ISO text are
        // both accepted.
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":1773479107000})"), gb), QStringLiteral("09:05:07"));
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":null})"), gb), QStringLiteral("—"));
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":"yesterday"})"), gb), QStringLiteral("—"));
    }

    void figureTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        // 1572864 / 1048576 is 1.5, which rounds up to 2.
        QTest::newRow("mib rounds") << "mib" << QByteArray("1572864") << "2 MiB";
        // Byte counts may also come as text, provided it consists of digits; "12 MB" further down
        // does not.
        QTest::newRow("mib digit text") << "mib" << QByteArray(R"("1048576")") << "1 MiB";
        QTest::newRow("mib no grouping") << "mib" << QByteArray("10737418240") << "10240 MiB";
        QTest::newRow("mib null") << "mib" << QByteArray("null") << "—";
        QTest::newRow("mib not digits") << "mib" << QByteArray(R"("12 MB")") << "—";
        // Bytes per second become kilobits: 1500 * 8 / 1000 is 12, and a whole result shows no
        // decimal.
        QTest::newRow("rate whole") << "rate" << QByteArray("1500") << "12 kb/s";
        // 1543 * 8 / 1000 is 12.344, cut to one decimal.
        QTest::newRow("rate one digit") << "rate" << QByteArray("1543") << "12.3 kb/s";
        QTest::newRow("rate grouped") << "rate" << QByteArray("1250000") << "10,000 kb/s";
        QTest::newRow("rate null") << "rate" << QByteArray("null") << "—";
        QTest::newRow("cpu") << "cpu" << QByteArray("12.345") << "12.3%";
        // The percentage keeps its decimal even at zero, unlike the rate.
        QTest::newRow("cpu zero") << "cpu" << QByteArray("0") << "0.0%";
        QTest::newRow("cpu null") << "cpu" << QByteArray("null") << "—";
        // 119 seconds are 1.98 minutes; only full minutes count.
        QTest::newRow("uptime rounds down") << "uptime" << QByteArray("119") << "1 min";
        QTest::newRow("uptime zero") << "uptime" << QByteArray("0") << "0 min";
        QTest::newRow("uptime null") << "uptime" << QByteArray("null") << "—";
        // Far beyond any integer type: still a plain number, never an undefined conversion.
        QTest::newRow("mib huge") << "mib" << QByteArray("1e300") << QString(QString::number(1e300 / 1048576.0, 'f', 0) + " MiB");
        QTest::newRow("uptime huge") << "uptime" << QByteArray("1e30") << QString(QString::number(std::floor(1e30 / 60.0), 'f', 0) + " min");
        // Repeats the rounding to one decimal, times ten, round, divided by ten, so that both
        // sides hold the same double before it is printed.
        QTest::newRow("rate huge") << "rate" << QByteArray("1e300") << QString(QLocale(QLocale::English, QLocale::UnitedStates).toString(std::round(1e300 * 8.0 / 1000.0 * 10.0) / 10.0, 'f', 0) + " kb/s");
    }
    void figureTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, value);
        // Wrapped in an array because QJsonDocument parses a document with an array or object at
        // its top, not a bare number.
        const QJsonValue v = QJsonDocument::fromJson("[" + value + "]").array().at(0);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QString text;
        // Only memory figures go through numberOrDigits(); the other kinds take real JSON numbers.
        if (kind == QLatin1String("mib"))
            text = LocaleFormat::mebibytes(JsonRead::numberOrDigits(v));
        else if (kind == QLatin1String("rate"))
            text = LocaleFormat::kilobitRate(JsonRead::number(v), us);
        else if (kind == QLatin1String("cpu"))
            text = LocaleFormat::cpuPercent(JsonRead::number(v));
        else
            text = LocaleFormat::uptime(JsonRead::number(v));
        QTEST(text, "text");
    }

    void rateFollowsTheLocale()
    {
        // 12.344 again, now with the decimal comma of the locale passed in.
        QCOMPARE(LocaleFormat::kilobitRate(1543.0, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("12,3 kb/s"));
    }

    void overviewLine_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("online") << QByteArray(R"({"state":"online","minecraftVersion":"1.21.4","onlinePlayers":12,"maxPlayers":200})")
                                << "Online · Minecraft 1.21.4 · 12/200 players";
        // A missing version disappears with its separator, but missing figures keep their places
        // as dashes, unlike the lone dash of playerCount().
        QTest::newRow("online, figures missing") << QByteArray(R"({"state":"online"})") << "Online · —/— players";
        // Any state but online gives a fixed sentence without figures.
        QTest::newRow("offline") << QByteArray(R"({"state":"offline"})") << "Server offline";
        QTest::newRow("unavailable") << QByteArray(R"({"state":"unavailable"})") << "Server status unavailable";
    }
    void overviewLine()
    {
        QFETCH(QByteArray, status);
        QTEST(GameServerStatusText::overviewLine(GameServerStatus::read(QJsonDocument::fromJson(status).object())),
              "line");
    }
};

// Text functions need no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(GameServerLabelsTest)
#include "tst_GameServerLabels.moc"
