#include "ApiOrigin.h"

#include <QtTest>

class ApiOriginTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("socketUrl");
        QTest::newRow("https default port") << "https://api.velmora.example" << "https://api.velmora.example/api/v1"
                                            << "wss://api.velmora.example/ws";
        QTest::newRow("https explicit 443 dropped") << "https://api.velmora.example:443/"
                                                    << "https://api.velmora.example/api/v1" << "wss://api.velmora.example/ws";
        QTest::newRow("https other port kept") << "https://api.velmora.example:8443"
                                               << "https://api.velmora.example:8443/api/v1"
                                               << "wss://api.velmora.example:8443/ws";
        QTest::newRow("host lower-cased") << "https://API.Velmora.Example/" << "https://api.velmora.example/api/v1"
                                          << "wss://api.velmora.example/ws";
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8787" << "http://127.0.0.1:8787/api/v1"
                                        << "ws://127.0.0.1:8787/ws";
        QTest::newRow("http localhost port 80") << "http://localhost:80/" << "http://localhost/api/v1"
                                                << "ws://localhost/ws";
        QTest::newRow("http [::1]") << "http://[::1]:9000" << "http://[::1]:9000/api/v1" << "ws://[::1]:9000/ws";
    }
    void accepted()
    {
        QFETCH(QString, setting);
        const ApiOrigin origin = ApiOrigin::parse(setting);
        QVERIFY2(origin.isValid(), qPrintable(origin.error()));
        QTEST(origin.apiBase(), "apiBase");
        QTEST(origin.socketUrl(), "socketUrl");
    }

    void refused_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("http other host") << "http://api.velmora.example";
        QTest::newRow("http private address") << "http://192.168.1.10:8787";
        QTest::newRow("http loopback look-alike") << "http://127.0.0.1.example.com";
        QTest::newRow("user name") << "https://staff@api.velmora.example";
        QTest::newRow("password") << "https://staff:secret@api.velmora.example";
        QTest::newRow("path") << "https://api.velmora.example/api";
        QTest::newRow("double slash path") << "https://api.velmora.example//";
        QTest::newRow("query") << "https://api.velmora.example/?x=1";
        QTest::newRow("empty query") << "https://api.velmora.example/?";
        QTest::newRow("fragment") << "https://api.velmora.example/#top";
        QTest::newRow("other scheme") << "ftp://api.velmora.example";
        QTest::newRow("ws scheme") << "ws://127.0.0.1:8787";
        QTest::newRow("relative") << "api.velmora.example";
        QTest::newRow("empty") << "";
    }
    void refused()
    {
        QFETCH(QString, setting);
        const ApiOrigin origin = ApiOrigin::parse(setting);
        QVERIFY(!origin.isValid());
        QCOMPARE(origin.error(), QStringLiteral("VELMORA_API_URL must be an HTTPS origin or a loopback HTTP origin"));
    }

    void unparsableGivesTheParserError()
    {
        const ApiOrigin origin = ApiOrigin::parse(QStringLiteral("https://[::1"));
        QVERIFY(!origin.isValid());
        QVERIFY(!origin.error().isEmpty());
        QVERIFY(origin.error() != ApiOrigin::refusalMessage());
    }
};

QTEST_GUILESS_MAIN(ApiOriginTest)
#include "tst_ApiOrigin.moc"
