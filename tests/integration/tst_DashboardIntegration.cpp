/*
 * Compares the figures that the dashboard shows with the answers of a running server to direct
 * HTTP requests, then stops that server to see the status turn disconnected. Both tests share one
 * server process, started in initTestCase, and each signs in a client of its own. The second test
 * stops that process, so it has to start it again before it ends.
 */
#include "DashboardMetrics.h"
#include "LiveStatus.h"
#include "SignedInClient.h"
#include "TestHttp.h"
#include "Workspace.h"

#include <QtTest>

class DashboardIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void dashboardShowsTheServersFigures()
    {
        SignedInClient client(m_server);
        QVERIFY(client.signedIn);
        Workspace workspace(client.context);
        LiveStatus &status = workspace.liveStatus();
        QVERIFY(QTest::qWaitFor([&] { return status.connection() == LiveStatus::Connection::Connected; }, 10000));
        // Being connected does not yet mean that the game state has arrived, so it gets its own
        // wait before the figures are compared.
        QVERIFY(QTest::qWaitFor([&] { return status.gameState() != QLatin1String("unavailable"); }, 10000));

        const QJsonObject overview =
            TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/overview")), client.session.token()).json();
        const QJsonObject game =
            TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/game/server")), client.session.token()).json();
        const QLocale c = QLocale::c();
        const auto cards = DashboardMetrics::cards(status, c);
        QCOMPARE(cards[2].value, QString::number(overview.value("tickets").toInt()));
        QCOMPARE(cards[3].value, QString::number(overview.value("reports").toInt()));
        QCOMPARE(cards[4].value, c.toString(overview.value("registered").toInt()));
        QCOMPARE(status.gameState(), game.value("state").toString());
        // A missing badge counts as 0 here, so a server without tickets passes too.
        QCOMPARE(workspace.badge(PageId::Ticket).value_or(0), overview.value("tickets").toInt());
        QCOMPARE(status.apiStatusText(), QStringLiteral("API connected"));
    }

    void serverGoneTurnsTheStatusDisconnected()
    {
        SignedInClient client(m_server);
        QVERIFY(client.signedIn);
        Workspace workspace(client.context);
        LiveStatus &status = workspace.liveStatus();
        QVERIFY(QTest::qWaitFor([&] { return status.connection() == LiveStatus::Connection::Connected; }, 10000));
        QVERIFY(m_server.stop());
        // A whole check period may pass before the loss is noticed; the further 3000 ms are slack.
        QVERIFY(QTest::qWaitFor([&] { return status.connection() == LiveStatus::Connection::Disconnected; },
                                LiveStatus::ApiCheckPeriodMs + 3000));
        // The badge must be absent, not merely zero.
        QVERIFY(!workspace.badge(PageId::Ticket));
        QVERIFY(m_server.start());
    }

private:
    DevServerProcess m_server;
};

QTEST_GUILESS_MAIN(DashboardIntegrationTest)
#include "tst_DashboardIntegration.moc"
