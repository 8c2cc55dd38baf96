/*
 * Starts one real server process for the whole class, signs in as admin and moderator, and checks
 * the host pages through plain HTTP requests. The tests share that process and its tokens, so a
 * restarted service or a finished backup is still there for whichever test comes next. Slow work
 * is followed by polling: a POST starts it, then the status is read again and again until the
 * expected state shows up.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QDir>
#include <QJsonArray>
#include <QSysInfo>
#include <QTest>

// /staff/infrastructure/host over real HTTP: this machine's figures, rights per account,
// a service restart and a backup that take their time, incidents and service logs.
class tst_Host : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void figuresComeFromThisMachine();
    void rightsPerAccount_data();
    void rightsPerAccount();
    void restartRunsItsCourse();
    void backupRunsAndAppearsInTheFiles();
    void incidentsAndLogs();

private:
    QJsonObject status(const QString &login = QStringLiteral("admin")) const;
    // Looks a service up by unit name in a fresh admin status.
    QJsonObject service(const QString &id) const;

    DevServerProcess m_server;
    QHash<QString, QString> m_tokens;
};

namespace {

// Upper bound for each polling wait, not a fixed delay: a wait ends as soon as the expected value
// is seen.
constexpr int WaitMs = 15000;
const QString Host = QStringLiteral("/staff/infrastructure/host");

} // namespace

void tst_Host::initTestCase()
{
    // Has to come before start(), since a process receives its arguments at launch.
    m_server.setExtraArguments({"--sim-speed", "10"});
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString login : {"admin", "moderator"})
        m_tokens.insert(login, m_server.signIn(login));
}

QJsonObject tst_Host::status(const QString &login) const
{
    // value() gives an empty token for a login that was never signed in and leaves the hash
    // unchanged.
    return TestHttp::send("GET", m_server.apiUrl(Host), m_tokens.value(login)).json();
}

QJsonObject tst_Host::service(const QString &id) const
{
    // Each call sends a new request, which is what lets the polling macros below see a state
    // change.
    for (const QJsonValue &entry : status().value("services").toArray()) {
        if (entry["id"].toString() == id)
            return entry.toObject();
    }
    // An unknown id gives an empty object, so its "state" reads as an empty string and the
    // comparison in the caller fails with a readable message.
    return {};
}

void tst_Host::figuresComeFromThisMachine()
{
    const QJsonObject metrics = status().value("metrics").toObject();
    // Holds only because the server runs on the same machine as the test.
    QCOMPARE(metrics.value("hostname").toString(), QSysInfo::machineHostName());
    // A missing figure converts to 0, so "greater than 0" also proves that the field is there.
    QVERIFY(metrics.value("ramLimitBytes").toDouble() > 0);
    QVERIFY(metrics.value("ramBytes").toDouble() > 0);
    QVERIFY(metrics.value("ramBytes").toDouble() <= metrics.value("ramLimitBytes").toDouble());
    QVERIFY(metrics.value("diskLimitBytes").toDouble() >= metrics.value("diskBytes").toDouble());
    QVERIFY(metrics.value("uptimeSeconds").toDouble() > 0);
    // Rates and processor use are differences between two reads.
    QTest::qWait(300);
    const QJsonObject later = status().value("metrics").toObject();
    // The type is checked first because a null would convert to 0 and pass the range check below.
    QVERIFY(later.value("cpuPercent").isDouble());
    QVERIFY(later.value("cpuPercent").toDouble() >= 0 && later.value("cpuPercent").toDouble() <= 100);
    // Only the type is checked: on an idle machine the rate may well be 0.
    QVERIFY(later.value("downloadBps").isDouble());
}

void tst_Host::rightsPerAccount_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<bool>("canReadLogs");
    // Both accounts send the same request, so the two codes show which check refused it: 403 for
    // the missing right, 409 for the state of the service.
    QTest::addColumn<int>("actionStatus");
    QTest::addColumn<int>("incidentsStatus");
    QTest::newRow("admin") << "admin" << true << true << 409 << 200;
    // Reading and managing are separate rights: a moderator gets the logs and incidents but no
    // service action.
    QTest::newRow("moderator") << "moderator" << false << true << 403 << 200;
}

void tst_Host::rightsPerAccount()
{
    QFETCH(QString, login);
    QFETCH(bool, canManage);
    QFETCH(bool, canReadLogs);
    QFETCH(int, actionStatus);
    QFETCH(int, incidentsStatus);
    const QJsonObject host = status(login);
    QCOMPARE(host.value("canManage").toBool(), canManage);
    QCOMPARE(host.value("canReadLogs").toBool(), canReadLogs);
    // A start of a running service: refused for what it is only once the right is there.
    const TestHttpReply action = TestHttp::send("POST", m_server.apiUrl(Host + "/action"), m_tokens[login],
                                                QJsonObject{{"unit", "postgresql.service"}, {"action", "start"}});
    QCOMPARE(action.status, actionStatus);
    // Both rows end in a refusal, so an error text is expected whichever account asks.
    QVERIFY(!action.json().value("error").toString().isEmpty());
    QCOMPARE(TestHttp::send("GET", m_server.apiUrl(Host + "/incidents"), m_tokens[login]).status, incidentsStatus);
}

void tst_Host::restartRunsItsCourse()
{
    const QString unit = QStringLiteral("velmora-api.service");
    QCOMPARE(TestHttp::send("POST", m_server.apiUrl(Host + "/action"), m_tokens["admin"],
                            QJsonObject{{"unit", unit}, {"action", "restart"}}).status, 200);
    // Read without waiting: the state must already have changed when the restart is answered.
    QCOMPARE(service(unit).value("state").toString(), QString("deactivating"));
    // A service in transition takes no second action, whatever that action is.
    QCOMPARE(TestHttp::send("POST", m_server.apiUrl(Host + "/action"), m_tokens["admin"],
                            QJsonObject{{"unit", unit}, {"action", "stop"}}).status, 409);
    // "activating" is a passing state, so this wait must come before the one for "active"; in the
    // other order it would already be gone.
    QTRY_COMPARE_WITH_TIMEOUT(service(unit).value("state").toString(), QString("activating"), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(service(unit).value("state").toString(), QString("active"), WaitMs);
    QCOMPARE(service(unit).value("substate").toString(), QString("running"));

    // Services the panel may not manage, or has no report on, take no action.
    for (const QString other : {"tarnhol-agent.service", "velmora-metrics.service", "nothing.service"}) {
        // An unknown unit gets 409 here like an unmanageable one, not 404.
        QCOMPARE(TestHttp::send("POST", m_server.apiUrl(Host + "/action"), m_tokens["admin"],
                                QJsonObject{{"unit", other}, {"action", "restart"}}).status, 409);
    }
}

void tst_Host::backupRunsAndAppearsInTheFiles()
{
    QCOMPARE(TestHttp::send("POST", m_server.apiUrl(Host + "/backup"), m_tokens["admin"], QJsonObject()).status, 200);
    // Kept for later: the file name is taken from this report, so it must be known while the
    // backup is still running.
    const QJsonObject running = status().value("backup").toObject();
    QCOMPARE(running.value("state").toString(), QString("running"));
    // Only one backup runs at a time; this must be sent before the first one ends.
    QCOMPARE(TestHttp::send("POST", m_server.apiUrl(Host + "/backup"), m_tokens["admin"], QJsonObject()).status, 409);
    QTRY_COMPARE_WITH_TIMEOUT(status().value("backup").toObject().value("state").toString(), QString("succeeded"),
                              WaitMs);
    const QString name = running.value("name").toString();
    // isFile() is true only for an existing regular file, so an empty name, which leaves just the
    // folder path, fails as well.
    QVERIFY(QFileInfo(m_server.dataDir() + "/files/host/backups/" + name).isFile());
}

void tst_Host::incidentsAndLogs()
{
    // A day plus a minute of slack, 86460 seconds back, so an incident dated exactly a day ago is
    // still accepted.
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addSecs(-24 * 3600 - 60);
    const QJsonArray incidents = TestHttp::send("GET", m_server.apiUrl(Host + "/incidents"), m_tokens["admin"])
                                     .json().value("entries").toArray();
    // Without this an empty list would pass the loop below untested.
    QVERIFY(!incidents.isEmpty());
    for (const QJsonValue &entry : incidents)
        QVERIFY(QDateTime::fromString(entry["time"].toString(), Qt::ISODateWithMs) > dayAgo);

    QUrl log = m_server.apiUrl(Host + "/logs");
    log.setQuery("unit=velmora-gateway.service");
    const QJsonArray lines = TestHttp::send("GET", log, m_tokens["admin"]).json().value("entries").toArray();
    // Also guards first(), which needs a list that is not empty.
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.first()["unit"].toString(), QString("velmora-gateway.service"));
    // setQuery() replaces the whole query, so the same URL serves for the second unit.
    log.setQuery("unit=velmora-metrics.service");
    QCOMPARE(TestHttp::send("GET", log, m_tokens["admin"]).status, 404);
}

// Runs on a core application without a GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(tst_Host)
#include "tst_Host.moc"
