/*
 * Starts a stopped game server and sends a console command to a running one, both through a shared
 * development server with sped-up simulated time. Each test signs in, waits for the directory's
 * list, picks a server by its lifecycle and hands the id to a detail or console object, which is
 * then polled. Picking by lifecycle keeps the tests free of fixed ids, which matters because the
 * first test changes the state that the second one finds.
 */
#include "ServerConsole.h"
#include "ServerDetail.h"
#include "ServerDirectory.h"
#include "SignedInClient.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// The id of the first listed server whose field has the value.
// The id of the first listed server in that lifecycle whose status comes from its agent.
QString firstServerWith(const ServerDirectory &directory, const char *lifecycle)
{
    for (const GameServerListing &server : directory.servers()) {
        // Servers with a Minecraft status are passed over even if their lifecycle matches.
        if (server.lifecycle == QLatin1String(lifecycle) && !server.isMinecraftStatus())
            return server.id;
    }
    // A null string means no match; callers check for it before they open a server with the id.
    return QString();
}

// Gives an empty string while no record has loaded, so a poll can compare the result without
// testing the record first.
QString lifecycleOf(const ServerDetail &detail)
{
    return detail.record() ? detail.record()->lifecycle : QString();
}

} // namespace

class InfrastructureIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Simulated time runs fast, so a start completes within a few polls.
        m_server.setExtraArguments({QStringLiteral("--sim-speed"), QStringLiteral("20"), QStringLiteral("--no-crashes")});
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    void startingAStoppedServerReachesRunning()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        ServerDirectory directory(admin.context);
        QVERIFY(QTest::qWaitFor([&] { return directory.hasList(); }, 10000));
        // Having a list does not rule out an error, so the error text is checked as well.
        QVERIFY2(directory.errorText().isEmpty(), qPrintable(directory.errorText()));
        QVERIFY(directory.offersCreate());
        const QString id = firstServerWith(directory, "stopped");
        QVERIFY(!id.isEmpty());

        ServerDetail detail(admin.context, id);
        QVERIFY(QTest::qWaitFor([&] { return detail.record().has_value(); }, 10000));
        // value(0) yields a default button when the list is empty, so a missing button fails the
        // comparison instead of reading out of range.
        QCOMPARE(detail.powerButtons().value(0).label, QStringLiteral("Start"));
        QVERIFY(detail.powerButtons().value(0).enabled);
        detail.runPowerAction(QStringLiteral("start"));
        // The start passes through the server's simulation and has to be seen by a later load of
        // the detail, hence the longer limit of 30 seconds.
        QVERIFY(QTest::qWaitFor([&] { return lifecycleOf(detail) == QLatin1String("running"); }, 30000));
        QVERIFY(detail.alertText().isEmpty());
        // The record can be dereferenced here because lifecycleOf returned "running", which it
        // cannot do without one.
        QCOMPARE(detail.record()->state, QStringLiteral("online"));

        SignedInClient moderator(m_server, QStringLiteral("moderator"));
        QVERIFY(moderator.signedIn);
        ServerDetail seenByModerator(moderator.context, id);
        // Without this wait the empty button list below would prove nothing, since it could just
        // mean that the record had not loaded.
        QVERIFY(QTest::qWaitFor([&] { return seenByModerator.record().has_value(); }, 10000));
        QVERIFY(seenByModerator.powerButtons().isEmpty());
    }

    void sayHelloIsConfirmedAndShown()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        ServerDirectory directory(admin.context);
        QVERIFY(QTest::qWaitFor([&] { return directory.hasList(); }, 10000));
        const QString id = firstServerWith(directory, "running");
        QVERIFY(!id.isEmpty());

        ServerConsole console(admin.context, id, true, true);
        // The command may be sent once the input is enabled, so this wait has to come before
        // setCommandText and sendCommand.
        QVERIFY(QTest::qWaitFor([&] { return console.isCommandInputEnabled(); }, 10000));
        QCOMPARE(console.badgeText(), QStringLiteral("Live"));
        console.setCommandText(QStringLiteral("say hello"));
        console.sendCommand();
        QVERIFY(QTest::qWaitFor([&] { return console.commandStatus() == QLatin1String("Minecraft executed the command."); },
                                15000));
        // The confirmation and the console output are separate results, so the text gets its own
        // wait after the status.
        QVERIFY(QTest::qWaitFor([&] { return console.display().displayText().contains(QLatin1String("hello")); },
                                10000));
    }

private:
    DevServerProcess m_server;
};

QTEST_GUILESS_MAIN(InfrastructureIntegrationTest)
#include "tst_InfrastructureIntegration.moc"
