/*
 * Follows the server process through its whole life: first start, seeding, restart, refused start
 * and stop. Each test creates its own DevServerProcess, so none depends on another's data. Calling
 * stop() and then start() on the same object is a restart on the same data folder, while a new
 * object stands for a fresh installation. What the server prints is part of the check, because a
 * generated password appears only there.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Start-up, seeding, restarts on the same data folder and shutdown, each with its own server.
class tst_Lifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restartKeepsDataWithoutReseeding();
    void generatedPasswordIsPrintedOnce();
    void failedFirstStartLosesNoPassword();
    void dataIsReadableByTheOwnerOnly();
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
};

namespace {

// Without MultilineOption the anchors cover the entire output, so a match also proves that nothing
// else was printed, a password line included.
const QRegularExpression ListeningLine(QStringLiteral("^keldrown-devserver listening on http://127\\.0\\.0\\.1:\\d+\\n$"));
// Anchored at the start only, because the listening line follows. The first capture is the
// password.
const QRegularExpression PasswordLine(QStringLiteral("^demo password for admin, moderator and player: (\\S+)\\n"));

// Any status but 200 gives an empty object. Two failures would compare as equal, so a caller must
// first check that one result is not empty.
QJsonObject me(const DevServerProcess &server, const QString &token)
{
    const TestHttpReply reply = TestHttp::send("GET", server.apiUrl(QStringLiteral("/auth/me")), token);
    return reply.status == 200 ? reply.json() : QJsonObject();
}

} // namespace

void tst_Lifecycle::restartKeepsDataWithoutReseeding()
{
    DevServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY2(ListeningLine.match(server.standardOutput()).hasMatch(), qPrintable(server.standardOutput()));
    const QString token = server.signIn(QStringLiteral("admin"));
    const QJsonObject admin = me(server, token);
    // Gives the comparisons after the restart their meaning: they must not match empty against
    // empty.
    QVERIFY(!admin.isEmpty());
    QVERIFY(server.stop());

    // The setting only seeds a new database; a restart keeps the stored hash.
    server.setDemoPassword(QStringLiteral("another-password"));
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY2(ListeningLine.match(server.standardOutput()).hasMatch(), qPrintable(server.standardOutput()));
    // signIn() returns an empty token when the login is refused.
    QVERIFY(server.signIn(QStringLiteral("admin"), QStringLiteral("another-password")).isEmpty());

    // Signs in with the original password, not with the one set before the restart.
    const QString again = server.signIn(QStringLiteral("admin"));
    QVERIFY(!again.isEmpty());
    QCOMPARE(me(server, again), admin);
    QCOMPARE(me(server, token), admin);   // sessions outlive a restart
    QCOMPARE(TestHttp::send("GET", server.apiUrl(QStringLiteral("/health"))).json().value("database").toString(),
             QStringLiteral("connected"));
}

void tst_Lifecycle::generatedPasswordIsPrintedOnce()
{
    DevServerProcess server;
    // With no password supplied the server has to make one up and print it.
    server.setDemoPassword(QString());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QRegularExpressionMatch printed = PasswordLine.match(server.standardOutput());
    QVERIFY2(printed.hasMatch(), qPrintable(server.standardOutput()));
    const QString password = printed.captured(1);
    QVERIFY(password.size() >= 12);
    // The password belongs on standard output only; standard error must stay free of it.
    QVERIFY(!server.standardError().contains(password));

    for (const QString &login : {QStringLiteral("admin"), QStringLiteral("moderator"), QStringLiteral("player")})
        QVERIFY2(!server.signIn(login, password).isEmpty(), qPrintable(login));
    // The usual demo password must not work beside the generated one.
    QVERIFY(server.signIn(QStringLiteral("admin"), DevServerProcess::demoPassword()).isEmpty());
    QVERIFY(server.stop());

    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // The whole output is now the listening line, so the password was not printed a second time,
    // yet it still works below.
    QVERIFY2(ListeningLine.match(server.standardOutput()).hasMatch(), qPrintable(server.standardOutput()));
    QVERIFY(!server.signIn(QStringLiteral("admin"), password).isEmpty());

    // A new data folder gets a password of its own.
    DevServerProcess other;
    other.setDemoPassword(QString());
    QVERIFY2(other.start(), qPrintable(other.errorString()));
    // captured(1) is empty when nothing matched, so the check below also catches a missing
    // password line.
    const QString otherPassword = PasswordLine.match(other.standardOutput()).captured(1);
    QVERIFY(!otherPassword.isEmpty());
    QVERIFY(otherPassword != password);
}

// A start refused for a bad option leaves nothing seeded, so no password is made and lost.
void tst_Lifecycle::failedFirstStartLosesNoPassword()
{
    DevServerProcess server;
    server.setDemoPassword(QString());
    // The option itself is known, but it names a server that does not exist.
    server.setExtraArguments({QStringLiteral("--busy-server"), QStringLiteral("no-such-server")});
    QVERIFY(!server.start());
    // Shows that the start failed because of this value and not for some other reason.
    QVERIFY2(server.standardError().contains(QStringLiteral("no-such-server")), qPrintable(server.standardError()));

    server.setExtraArguments({});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Same data folder as the refused start: the password line appears now, so seeding happens
    // only in this run.
    const QRegularExpressionMatch printed = PasswordLine.match(server.standardOutput());
    QVERIFY2(printed.hasMatch(), qPrintable(server.standardOutput()));
    QVERIFY(!server.signIn(QStringLiteral("admin"), printed.captured(1)).isEmpty());
}

void tst_Lifecycle::dataIsReadableByTheOwnerOnly()
{
    DevServerProcess server;
    // Neither "new" nor "data" exists yet, so the server has to create the folders itself.
    const QString folder = server.dataDir() + QStringLiteral("/new/data");
    server.setExtraArguments({QStringLiteral("--data"), folder});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY(!server.signIn(QStringLiteral("admin")).isEmpty());

    // All six permission bits for group and others; a single one of them set is a failure.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    // The write-ahead log is there only while the database is open, so the server must still be
    // running at this point.
    for (const QString &path : {folder, folder + QStringLiteral("/keldrown.sqlite"),
                                folder + QStringLiteral("/keldrown.sqlite-wal")}) {
        // A missing file reports no permissions at all and would pass the next check.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY2(!(QFile::permissions(path) & others), qPrintable(path));
        QVERIFY2(QFile::permissions(path) & QFile::ReadOwner, qPrintable(path));
    }
}

void tst_Lifecycle::stopsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void tst_Lifecycle::stopsCleanlyOnSignal()
{
    QFETCH(int, signalNumber);

    DevServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // A sign-in stores a session, so the database has been written to before the signal.
    QVERIFY(!server.signIn(QStringLiteral("player")).isEmpty());
    const QString database = server.dataDir() + QStringLiteral("/keldrown.sqlite");
    // Without this the final check would prove nothing, as the log might never have existed.
    QVERIFY(QFile::exists(database + QStringLiteral("-wal")));

    QVERIFY2(server.stop(signalNumber), qPrintable(server.errorString()));
    // Closing the last connection folds the write-ahead log back into the file.
    QVERIFY(QFile::exists(database));
    QVERIFY(!QFile::exists(database + QStringLiteral("-wal")));
}

QTEST_GUILESS_MAIN(tst_Lifecycle)
#include "tst_Lifecycle.moc"
