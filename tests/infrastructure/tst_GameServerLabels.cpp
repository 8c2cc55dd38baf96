#include "GameServerLabels.h"
#include "GameServerStatusText.h"
#include "LocaleFormat.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class GameServerLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        QTest::newRow("agent without heartbeat") << QByteArray(R"({"state":"unavailable","lifecycle":"running"})")
                                                 << "No heartbeat" << false;
        QTest::newRow("minecraft unavailable")
            << QByteArray(R"({"state":"unavailable","statusSource":"minecraft"})") << "Status unavailable" << false;
        QTest::newRow("unknown state") << QByteArray(R"({"state":"sleeping"})") << "" << false;
    }
    void badge()
    {
        QFETCH(QByteArray, record);
        const auto badge = GameServerLabels::statusBadge(json(record));
        QTEST(badge.text, "text");
        QTEST(badge.online, "online");
    }

    void kindAndVersion_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("line");
        QTest::newRow("version") << QByteArray(R"({"kind":"lobby","minecraftVersion":"1.21.4"})") << "Lobby · 1.21.4";
        QTest::newRow("no version, agent") << QByteArray(R"({"kind":"survival","minecraftVersion":null})")
                                           << "Survival · Fabric 26.3";
        QTest::newRow("absent version, agent") << QByteArray(R"({"kind":"auth"})") << "Auth · Fabric 26.3";
        QTest::newRow("empty version") << QByteArray(R"({"kind":"auth","minecraftVersion":""})") << "Auth";
        QTest::newRow("no version, minecraft") << QByteArray(R"({"kind":"custom","statusSource":"minecraft"})")
                                               << "Custom";
        QTest::newRow("thornvale") << QByteArray(R"({"id":"thornvale-live","kind":"survival","minecraftVersion":"1.21"})")
                                   << "Tarnhol Thornvale · 1.21";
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
        QTest::newRow("no slots") << QByteArray(R"({"onlinePlayers":0,"maxPlayers":null})") << "0/—";
        QTest::newRow("no players") << QByteArray(R"({"onlinePlayers":null,"maxPlayers":20})") << "—";
        QTest::newRow("absent") << QByteArray("{}") << "—";
    }
    void playerCount()
    {
        QFETCH(QByteArray, record);
        QTEST(GameServerLabels::playerCount(json(record)), "count");
    }

    void heartbeat()
    {
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":"2026-03-14T09:05:07.250Z"})"), gb),
                 QStringLiteral("09:05:07"));
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":1773479107000})"), gb), QStringLiteral("09:05:07"));
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":null})"), gb), QStringLiteral("—"));
        QCOMPARE(GameServerLabels::heartbeat(json(R"({"lastHeartbeat":"yesterday"})"), gb), QStringLiteral("—"));
    }

    void figureTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("mib rounds") << "mib" << QByteArray("1572864") << "2 MiB";
        QTest::newRow("mib digit text") << "mib" << QByteArray(R"("1048576")") << "1 MiB";
        QTest::newRow("mib no grouping") << "mib" << QByteArray("10737418240") << "10240 MiB";
        QTest::newRow("mib null") << "mib" << QByteArray("null") << "—";
        QTest::newRow("mib not digits") << "mib" << QByteArray(R"("12 MB")") << "—";
        QTest::newRow("rate whole") << "rate" << QByteArray("1500") << "12 kb/s";
        QTest::newRow("rate one digit") << "rate" << QByteArray("1543") << "12.3 kb/s";
        QTest::newRow("rate grouped") << "rate" << QByteArray("1250000") << "10,000 kb/s";
        QTest::newRow("rate null") << "rate" << QByteArray("null") << "—";
        QTest::newRow("cpu") << "cpu" << QByteArray("12.345") << "12.3%";
        QTest::newRow("cpu zero") << "cpu" << QByteArray("0") << "0.0%";
        QTest::newRow("cpu null") << "cpu" << QByteArray("null") << "—";
        QTest::newRow("uptime rounds down") << "uptime" << QByteArray("119") << "1 min";
        QTest::newRow("uptime zero") << "uptime" << QByteArray("0") << "0 min";
        QTest::newRow("uptime null") << "uptime" << QByteArray("null") << "—";
    }
    void figureTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, value);
        const QJsonValue v = QJsonDocument::fromJson("[" + value + "]").array().at(0);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QString text;
        if (kind == QLatin1String("mib"))
            text = LocaleFormat::mebibytes(v);
        else if (kind == QLatin1String("rate"))
            text = LocaleFormat::kilobitRate(v, us);
        else if (kind == QLatin1String("cpu"))
            text = LocaleFormat::cpuPercent(v);
        else
            text = LocaleFormat::uptime(v);
        QTEST(text, "text");
    }

    void rateFollowsTheLocale()
    {
        QCOMPARE(LocaleFormat::kilobitRate(1543.0, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("12,3 kb/s"));
    }

    void overviewLine_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("online") << QByteArray(R"({"state":"online","minecraftVersion":"1.21.4","onlinePlayers":12,"maxPlayers":200})")
                                << "Online · Minecraft 1.21.4 · 12/200 players";
        QTest::newRow("online, figures missing") << QByteArray(R"({"state":"online"})") << "Online · —/— players";
        QTest::newRow("offline") << QByteArray(R"({"state":"offline"})") << "Server offline";
        QTest::newRow("unavailable") << QByteArray(R"({"state":"unavailable"})") << "Server status unavailable";
    }
    void overviewLine()
    {
        QFETCH(QByteArray, status);
        QTEST(GameServerStatusText::overviewLine(json(status)), "line");
    }
};

QTEST_GUILESS_MAIN(GameServerLabelsTest)
#include "tst_GameServerLabels.moc"
