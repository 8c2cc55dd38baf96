/*
 * Runs the staff console endpoints of one spawned dev server over HTTP and checks how output is
 * paged by byte offset within a stream, who may read or send, and what becomes of a command.
 * initTestCase starts the process, writes two extra accounts into its database and collects a
 * token per login; the tests then pick a login from that table. They share one simulated network
 * whose output keeps growing, so they work with offsets from earlier replies or poll until a
 * condition holds. A position is a stream id plus an offset, and the offset means nothing once the
 * stream has changed.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

// Console output and commands against the real server, simulated 20 times faster than real
// time, with the lobby as the busy server. Besides the demo accounts, "helper" reads and
// manages servers without log access and "watcher" reads logs without servers.manage.
class tst_GameConsole : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusals_data();
    void refusals();
    void noStreamWithoutAProcess_data();
    void noStreamWithoutAProcess();
    void readsContinueTheStream();
    void canSendFollowsRightsAndLifecycle();
    void commandsReachTheConsole();
    void streamChangesWithEachStart();
    void busyServerDropsItsOldestOutput();

private:
    QJsonObject console(const QString &id, const QString &query = QString(), const QString &login = "admin") const;
    QString send(const QString &id, const QString &command) const;   // the command's id
    QString status(const QString &id, const QString &commandId) const;
    bool addAccount(const QString &name, const QStringList &permissions, bool logsRead);

    // One process serves all the tests of the class, so a server that one test starts or restarts
    // stays that way for the tests after it.
    DevServerProcess m_server;
    // Token by login. A login that was never signed in, such as the empty one in refusals_data,
    // gives an empty token.
    QHash<QString, QString> m_tokens;
};

namespace {

// Upper limit for polling, in real milliseconds. At 20 times real time it covers about 300
// simulated seconds, and a poll ends as soon as its condition holds, so a generous limit costs a
// passing run nothing.
constexpr int WaitMs = 15000;

} // namespace

void tst_GameConsole::initTestCase()
{
    // The arguments have to be in place before start(). Without crashes no server leaves its state
    // in the middle of a test, and the busy lobby is what busyServerDropsItsOldestOutput relies on
    // to fill its buffer.
    m_server.setExtraArguments({QStringLiteral("--sim-speed"), QStringLiteral("20"), QStringLiteral("--no-crashes"),
                                QStringLiteral("--busy-server"), QStringLiteral("lobby")});
    // The server has to be up before addAccount, which edits the database in its data directory. A
    // failure here ends initTestCase, and Qt Test then runs none of the tests.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY(addAccount(QStringLiteral("helper"), {"servers.read", "servers.manage"}, false));
    QVERIFY(addAccount(QStringLiteral("watcher"), {"servers.read"}, true));
    for (const QString login : {"admin", "moderator", "player", "helper", "watcher"}) {
        // The added accounts carry a copy of the admin's password hash, so the admin's password
        // opens them too. They have to be in the database before this loop.
        m_tokens.insert(login, m_server.signIn(login));
        // Stops here with the login's name; an empty token would otherwise surface later as 401
        // replies in tests about something else.
        QVERIFY2(!m_tokens.value(login).isEmpty(), qPrintable(login));
    }
}

// A staff account with the permissions, and the panel's log access if asked, written
// straight into the running server's database; rights are looked up per request.
bool tst_GameConsole::addAccount(const QString &name, const QStringList &permissions, bool logsRead)
{
    bool ok = true;
    {
        // A named connection, held in a block of its own: db and query must both be gone before
        // removeDatabase, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(m_server.dataDir() + QStringLiteral("/keldrown.sqlite"));
        ok = db.open();
        QSqlQuery query(db);
        // The order matters, as later statements find the role and account by name after earlier
        // ones inserted them. The permissions arrive as one text, such as "servers.read
        // servers.manage", and the spaces added around the text and around each name make instr
        // match whole names only. A name that the permissions table lacks inserts no row and
        // raises no error.
        const QStringList statements{
            "INSERT INTO roles (name, staff) VALUES (:role, 1)",
            "INSERT INTO role_permissions (role_id, permission)"
            " SELECT r.id, p.name FROM roles r, permissions p"
            " WHERE r.name = :role AND instr(' ' || :permissions || ' ', ' ' || p.name || ' ')",
            "INSERT INTO accounts (username, email, password_hash, created_at)"
            " SELECT :name, :name || '@velmora.test', password_hash, created_at FROM accounts WHERE username = 'admin'",
            "INSERT INTO account_roles (account_id, role_id)"
            " SELECT a.id, r.id FROM accounts a, roles r WHERE a.username = :name AND r.name = :role",
            "INSERT INTO panel_grants (role_id, logs_read) SELECT id, :logs FROM roles WHERE name = :role",
        };
        for (const QString &sql : statements) {
            // Once a step has failed, the short circuit keeps the remaining statements from being
            // prepared or run, and the function returns false.
            ok = ok && query.prepare(sql);
            // Each statement uses some of the four placeholders, so only those found in its text
            // are bound. For "helper" the role is HELPER and the account helper. The first pair is
            // spelled out because the list's type is deduced from it; the braced ones convert to
            // it.
            for (const auto &[key, value] : {std::pair<QString, QVariant>(":role", name.toUpper()), {":name", name},
                                             {":logs", logsRead},
                                             {":permissions", permissions.join(QLatin1Char(' '))}}) {
                if (sql.contains(key))
                    query.bindValue(key, value);
            }
            ok = ok && query.exec();
        }
    }
    // Frees the connection name, so that the next call can add "edit" again.
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    return ok;
}

// Reads console output as the given login; without a query the server answers with the recent
// tail. Any reply but 200 becomes an object holding just the status number, so a failed comparison
// shows the code and lookups of the usual fields come back undefined.
QJsonObject tst_GameConsole::console(const QString &id, const QString &query, const QString &login) const
{
    QUrl url = m_server.apiUrl(QStringLiteral("/staff/game/servers/%1/console").arg(id));
    url.setQuery(query);
    const TestHttpReply reply = TestHttp::send("GET", url, m_tokens.value(login));
    return reply.status == 200 ? reply.json() : QJsonObject{{"status", reply.status}};
}

// Sends as admin and returns the id that status() needs. A refused command gives an empty string,
// which callers have to check before polling.
QString tst_GameConsole::send(const QString &id, const QString &command) const
{
    const QUrl url = m_server.apiUrl(QStringLiteral("/staff/game/servers/%1/console/commands").arg(id));
    const TestHttpReply reply = TestHttp::send("POST", url, m_tokens.value(QStringLiteral("admin")),
                                               QJsonObject{{"command", command}});
    return reply.status == 200 ? reply.json().value("id").toString() : QString();
}

// The HTTP status is not looked at: an error body has no "status" member, so the result is empty
// and a poll on it runs into its timeout.
QString tst_GameConsole::status(const QString &id, const QString &commandId) const
{
    const TestHttpReply reply = TestHttp::send(
        "GET", m_server.apiUrl(QStringLiteral("/staff/game/servers/%1/console/commands/%2").arg(id, commandId)),
        m_tokens.value(QStringLiteral("admin")));
    return reply.json().value("status").toString();
}

// Rows that are wrong in one respect only, so the expected text shows which check refused them.
void tst_GameConsole::refusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");        // under /staff/game/servers
    QTest::addColumn<QString>("login");
    QTest::addColumn<QJsonValue>("command");  // undefined: no body
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const QByteArray get("GET"), post("POST");
    // Has to be named Undefined, since a default QJsonValue is null and refusals() would then send
    // a null command.
    const QJsonValue none(QJsonValue::Undefined);
    const QString logs = QStringLiteral("Log access requires the logs.read permission.");
    QTest::newRow("output, no token") << get << "/thornvale-live/console" << "" << none << 401 << "Authentication required";
    QTest::newRow("output, player") << get << "/thornvale-live/console" << "player" << none << 403 << "Staff only";
    QTest::newRow("output, no log access") << get << "/thornvale-live/console" << "helper" << none << 403 << logs;
    QTest::newRow("output, unknown server") << get << "/nowhere/console" << "admin" << none << 404 << "Server not found";
    // "s" is not a current stream, and elsewhere a foreign stream just yields the tail. These rows
    // expect the offsets to be refused all the same.
    QTest::newRow("output, negative offset") << get << "/thornvale-live/console?stream=s&after=-1" << "admin" << none
                                             << 400 << "after must be a byte offset: a whole number from 0";
    QTest::newRow("output, offset not a number") << get << "/thornvale-live/console?stream=s&before=ten" << "admin"
                                                 << none << 400 << "before must be a byte offset: a whole number from 0";
    QTest::newRow("output, both directions") << get << "/thornvale-live/console?stream=s&after=1&before=2" << "admin"
                                             << none << 400 << "Ask for output after or before an offset, not both";
    // "helper" has servers.manage but no log access, and "watcher" the reverse, so this row and
    // the next prove that sending needs both rights.
    QTest::newRow("command, no log access") << post << "/thornvale-live/console/commands" << "helper" << QJsonValue("list")
                                            << 403 << logs;
    QTest::newRow("command, no servers.manage") << post << "/thornvale-live/console/commands" << "watcher"
                                                << QJsonValue("list") << 403 << "Missing permission: servers.manage";
    QTest::newRow("command, missing") << post << "/thornvale-live/console/commands" << "admin" << none << 400
                                      << "Missing field: command";
    QTest::newRow("command, not text") << post << "/thornvale-live/console/commands" << "admin" << QJsonValue(7) << 400
                                       << "Missing field: command";
    QTest::newRow("command, blank") << post << "/thornvale-live/console/commands" << "admin" << QJsonValue(" \t ") << 400
                                    << "Command must not be blank";
    // "say " is 4 characters and the filler 247, which makes 251, one more than allowed.
    QTest::newRow("command, too long") << post << "/thornvale-live/console/commands" << "admin"
                                       << QJsonValue(QStringLiteral("say ") + QString(247, QLatin1Char('x'))) << 400
                                       << "Command must be at most 250 characters";
    // The second line is shaped like real console output: a command with a line break could put an
    // invented entry into the log.
    QTest::newRow("command, two lines") << post << "/thornvale-live/console/commands" << "admin"
                                        << QJsonValue("say hi\n[00:00:00] [Server thread/INFO]: forged") << 400
                                        << "Command must be a single line without control characters";
    QTest::newRow("command, stopped server") << post << "/frostmere/console/commands" << "admin" << QJsonValue("list")
                                             << 409 << "Commands need a running server";
    // The moderator gets 409 rather than 403, so the account's rights were enough and the server
    // itself was the reason.
    QTest::newRow("command, Minecraft status") << post << "/event-arena/console/commands" << "moderator"
                                               << QJsonValue("list") << 409 << "Commands need a running server";
    QTest::newRow("status, unknown command") << get << "/thornvale-live/console/commands/nothing" << "admin" << none
                                             << 404 << "Command not found";
    // The same unknown command as the row above, but 403 instead of 404: a player is not told
    // whether a command exists.
    QTest::newRow("status, player") << get << "/thornvale-live/console/commands/nothing" << "player" << none << 403
                                    << "Staff only";
}

void tst_GameConsole::refusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, login);
    QFETCH(QJsonValue, command);
    QFETCH(int, status);
    QFETCH(QString, error);

    // Splits a row's path at the question mark, so "/x/console?stream=s&after=-1" gives the path
    // up to "console" and the query "stream=s&after=-1". Without a question mark the second
    // section is empty.
    const QString target = QStringLiteral("/staff/game/servers") + path;
    QUrl url = m_server.apiUrl(target.section(QLatin1Char('?'), 0, 0));
    url.setQuery(target.section(QLatin1Char('?'), 1));
    const TestHttpReply reply = TestHttp::send(method, url, m_tokens.value(login),
                                               command.isUndefined() ? QJsonObject() : QJsonObject{{"command", command}});
    QCOMPARE(reply.status, status);
    // Compares the whole body, so a refusal that carried anything besides its error text would
    // fail.
    QCOMPARE(reply.json(), QJsonObject({{"error", error}}));
}

void tst_GameConsole::noStreamWithoutAProcess_data()
{
    QTest::addColumn<QString>("id");

    QTest::newRow("stopped") << "frostmere";
    QTest::newRow("failed creation") << "skyblock";
    QTest::newRow("status from Minecraft") << "event-arena";
    QTest::newRow("silent agent") << "builders";
}

void tst_GameConsole::noStreamWithoutAProcess()
{
    QFETCH(QString, id);

    // The complete reply, compared as a whole. The request is made as admin, so canSend is false
    // because of the server's condition and not for want of rights.
    const QJsonObject empty{{"stream", QJsonValue::Null}, {"start", 0}, {"end", 0}, {"oldest", 0}, {"output", ""},
                            {"connected", false}, {"canSend", false}};
    QCOMPARE(console(id), empty);
    // A client that still holds a position from some earlier stream gets the same empty answer,
    // not an error.
    QCOMPARE(console(id, QStringLiteral("stream=x&after=0")), empty);
}

void tst_GameConsole::readsContinueTheStream()
{
    const QJsonObject tail = console(QStringLiteral("thornvale-live"));
    const QString stream = tail.value("stream").toString();
    QVERIFY(!stream.isEmpty());
    QVERIFY(tail.value("connected").toBool());
    // Offsets count UTF-8 bytes while QString counts UTF-16 units: "é" is one unit but two bytes.
    // The text is therefore converted back before its size is compared with end - start.
    const QByteArray output = tail.value("output").toString().toUtf8();
    QVERIFY(output.endsWith('\n'));
    const qint64 start = qint64(tail.value("start").toDouble());
    const qint64 end = qint64(tail.value("end").toDouble());
    QCOMPARE(end - start, output.size());

    // Forwards: nothing new at first, then whole lines from exactly where the client was.
    const QString from = QStringLiteral("stream=%1&after=%2").arg(stream).arg(end);
    // Only the start is compared, because new lines may have been written since the tail was read.
    QCOMPARE(qint64(console(QStringLiteral("thornvale-live"), from).value("start").toDouble()), end);
    QJsonObject next;
    // The reply is stored inside the polled expression, which may be evaluated again after it
    // first succeeds. That does no harm, as "from" is fixed and any later reply still has to begin
    // at end.
    QTRY_VERIFY_WITH_TIMEOUT(!(next = console(QStringLiteral("thornvale-live"), from)).value("output").toString().isEmpty(),
                             WaitMs);
    QCOMPARE(qint64(next.value("start").toDouble()), end);
    QVERIFY(next.value("output").toString().endsWith(QLatin1Char('\n')));

    // From a stream that is not the current one: the recent tail instead.
    const QJsonObject stale = console(QStringLiteral("thornvale-live"), QStringLiteral("stream=old&after=%1").arg(end));
    QCOMPARE(stale.value("stream").toString(), stream);
    QVERIFY(qint64(stale.value("start").toDouble()) != end);

    // Backwards: a page that ends where the tail began, or nothing before the oldest.
    const QJsonObject page = console(QStringLiteral("thornvale-live"), QStringLiteral("stream=%1&before=%2").arg(stream).arg(start));
    QCOMPARE(qint64(page.value("end").toDouble()), start);
    // When the tail already reached back to the oldest byte kept, start and oldest are equal and
    // there is no earlier page.
    if (start == qint64(tail.value("oldest").toDouble()))
        QCOMPARE(page.value("output").toString(), QString());
}

void tst_GameConsole::canSendFollowsRightsAndLifecycle()
{
    // The moderator may send commands here although tst_GameServers expects canManage to be false
    // for that account; the two rights are separate.
    QCOMPARE(console(QStringLiteral("thornvale-live"), QString(), QStringLiteral("admin")).value("canSend"), QJsonValue(true));
    QCOMPARE(console(QStringLiteral("thornvale-live"), QString(), QStringLiteral("moderator")).value("canSend"), QJsonValue(true));
    const QJsonObject watcher = console(QStringLiteral("thornvale-live"), QString(), QStringLiteral("watcher"));
    QCOMPARE(watcher.value("connected"), QJsonValue(true));
    // Compared as a JSON value, since toBool() would also give false for a field that is not
    // there.
    QCOMPARE(watcher.value("canSend"), QJsonValue(false));
}

void tst_GameConsole::commandsReachTheConsole()
{
    // The position is taken before anything is sent, so a read from it later has to include
    // whatever the two commands print.
    const qint64 end = qint64(console(QStringLiteral("auth")).value("end").toDouble());
    const QString stream = console(QStringLiteral("auth")).value("stream").toString();
    const QString said = send(QStringLiteral("auth"), QStringLiteral("say hello from the tests"));
    const QString unknown = send(QStringLiteral("auth"), QStringLiteral("frobnicate"));
    QVERIFY(!said.isEmpty() && !unknown.isEmpty() && said != unknown);

    // Sending returns an id at once and the outcome follows later, hence the polling. A command
    // the console does not recognise ends as "failed", although it was accepted and gets its own
    // answer in the output.
    QTRY_COMPARE_WITH_TIMEOUT(status(QStringLiteral("auth"), said), QStringLiteral("sent"), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(status(QStringLiteral("auth"), unknown), QStringLiteral("failed"), WaitMs);
    // Read only after both commands have reached their final status; an earlier read could miss
    // their lines.
    const QString output = console(QStringLiteral("auth"), QStringLiteral("stream=%1&after=%2").arg(stream).arg(end))
                               .value("output").toString();
    // The match starts at the bracket that closes the time stamp, which keeps the varying time out
    // of the comparison.
    QVERIFY2(output.contains(QLatin1String("] [Server thread/INFO]: [Server] hello from the tests\n")), qPrintable(output));
    QVERIFY(output.contains(QLatin1String("] [Server thread/INFO]: Unknown or incomplete command, see below for error\n")));
    // Another server does not know the command.
    QCOMPARE(TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/game/servers/lobby/console/commands/") + said),
                            m_tokens.value(QStringLiteral("admin"))).status,
             404);
}

void tst_GameConsole::streamChangesWithEachStart()
{
    // Posts one power action as admin and returns only the HTTP status; what the action does is
    // seen by polling the console.
    const auto act = [this](const QString &action) {
        return TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/staff/game/servers/hetzner-test/actions")),
                              m_tokens.value(QStringLiteral("admin")), QJsonObject{{"action", action}}).status;
    };
    QCOMPARE(act(QStringLiteral("start")), 200);
    // The stream is null while the server has no process and turns into a string once one has been
    // started.
    QTRY_VERIFY_WITH_TIMEOUT(console(QStringLiteral("hetzner-test")).value("stream").isString(), WaitMs);
    const QJsonObject starting = console(QStringLiteral("hetzner-test"));
    const QString first = starting.value("stream").toString();
    QCOMPARE(starting.value("connected"), QJsonValue(true));
    // Output can be read while the server is still starting, but commands have to wait until it is
    // running, so canSend turns true later than connected.
    QTRY_COMPARE_WITH_TIMEOUT(console(QStringLiteral("hetzner-test")).value("canSend"), QJsonValue(true), WaitMs);
    const qint64 firstEnd = qint64(console(QStringLiteral("hetzner-test")).value("end").toDouble());

    QCOMPARE(act(QStringLiteral("restart")), 200);
    // Between the two runs the stream may be null, which also differs from the first id. The
    // isString test rules that gap out.
    QTRY_VERIFY_WITH_TIMEOUT(console(QStringLiteral("hetzner-test")).value("stream").toString() != first
                                 && console(QStringLiteral("hetzner-test")).value("stream").isString(),
                             WaitMs);
    // Asks with the position from the first run. The reply has to come from the new stream and
    // begin at its first byte, which holds while the new run has printed no more than one tail.
    const QJsonObject after = console(QStringLiteral("hetzner-test"), QStringLiteral("stream=%1&after=%2").arg(first).arg(firstEnd));
    QVERIFY(after.value("stream").toString() != first);
    QCOMPARE(after.value("start").toDouble(), 0.0);
    QVERIFY(after.value("output").toString().startsWith(QLatin1String("Loading libraries, please wait...\n")));
}

void tst_GameConsole::busyServerDropsItsOldestOutput()
{
    // oldest stays 0 until the first output is dropped, so waiting for it to rise makes sure that
    // the limit has been reached.
    QTRY_VERIFY_WITH_TIMEOUT(console(QStringLiteral("lobby")).value("oldest").toDouble() > 0, WaitMs);
    const QJsonObject tail = console(QStringLiteral("lobby"));
    const QString stream = tail.value("stream").toString();
    const qint64 oldest = qint64(tail.value("oldest").toDouble());
    const qint64 start = qint64(tail.value("start").toDouble());
    // At most 262144 bytes are kept between the oldest offset and the end.
    QVERIFY(qint64(tail.value("end").toDouble()) - oldest <= 256 * 1024);
    // The tail is shorter than what is kept, so there is something left for the backward page
    // below.
    QVERIFY(start > oldest);
    QCOMPARE(tail.value("output").toString().count(QLatin1Char('\n')), 200);

    const QJsonObject page = console(QStringLiteral("lobby"), QStringLiteral("stream=%1&before=%2").arg(stream).arg(start));
    QCOMPARE(qint64(page.value("end").toDouble()), start);
    // The lobby goes on writing between the requests, so oldest may have moved since the tail was
    // read. The page is checked against the oldest value in its own reply, and its line count only
    // against the upper limit of 200.
    QVERIFY(qint64(page.value("start").toDouble()) >= qint64(page.value("oldest").toDouble()));
    QVERIFY(page.value("output").toString().count(QLatin1Char('\n')) <= 200);
    const QJsonObject gone = console(QStringLiteral("lobby"), QStringLiteral("stream=%1&before=%2").arg(stream).arg(oldest));
    QCOMPARE(gone.value("output").toString(), QString());
}

// Runs on QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_GameConsole)
#include "tst_GameConsole.moc"
