/*
 * Drives the file routes of a running server process as a client would: listing, uploading,
 * moving, downloading and deleting, with the results checked over HTTP and in the server's data
 * folder. Ordinary requests go through TestHttp; uploads use RawHttp, which also allows a request
 * head to be sent without its body. The tests share one process and its files, so their order
 * matters: the first counts the trash of the lobby server before any other test deletes something
 * there.
 */
#include "DevServerProcess.h"
#include "RawHttp.h"
#include "TestHttp.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

// The file routes of the game servers and the host over real HTTP: the flow of a user,
// the upload limit judged before the body, and the refusals.
class tst_ServerFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void uploadRenameMoveTrashDownload();
    void uploadLimitIsJudgedBeforeTheBody();
    void uploadOfExactlyTheLimitIsTaken();
    void refusals_data();
    void refusals();
    void hostFilesNeedTheManageRight();

private:
    QUrl filesUrl(const QString &base, const QString &path, bool download = false) const;
    TestHttpReply change(const QString &path, const QJsonObject &body) const;
    QByteArray upload(const QString &path, const QByteArray &bytes) const;
    QStringList names(const QString &path) const;

    DevServerProcess m_server;
    QHash<QString, QString> m_tokens;
};

namespace {

// Has to equal the server's own limit, 134217728 bytes, since one test sends exactly this much and
// another announces one byte more.
constexpr qint64 UploadLimit = 128 * 1024 * 1024;
const QString Lobby = QStringLiteral("/staff/game/servers/lobby/files");

} // namespace

void tst_ServerFiles::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString login : {"admin", "moderator"}) {
        m_tokens.insert(login, m_server.signIn(login));
        // Stops here if a sign-in failed; otherwise the later tests would fail with refusals that
        // have nothing to do with files.
        QVERIFY(!m_tokens.value(login).isEmpty());
    }
}

// The path travels as a query item, relative to the root of the file area; an empty one means the
// root itself. It is encoded beforehand because QUrlQuery expects encoded input and would leave a
// plus sign or a percent sequence as it is. For example, plugins/pack.jar is handed over as
// plugins%2Fpack.jar.
QUrl tst_ServerFiles::filesUrl(const QString &base, const QString &path, bool download) const
{
    QUrl url = m_server.apiUrl(base);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(path)));
    if (download)
        query.addQueryItem(QStringLiteral("download"), QStringLiteral("1"));
    url.setQuery(query);
    return url;
}

// Posts to the same address as upload(), but with a JSON body whose action says what to do with
// the entry at the path.
TestHttpReply tst_ServerFiles::change(const QString &path, const QJsonObject &body) const
{
    return TestHttp::send("POST", filesUrl(Lobby, path), m_tokens.value("admin"), body);
}

QByteArray tst_ServerFiles::upload(const QString &path, const QByteArray &bytes) const
{
    RawHttp client(m_server.origin());
    // A request line takes just the path and the query, so scheme and authority are cut from the
    // address.
    client.request("POST", filesUrl(Lobby, path).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                   {"Authorization: Bearer " + m_tokens.value("admin").toLatin1(),
                    "Content-Type: application/octet-stream"},
                   bytes);
    return client.nextAnswer();
}

// Lists a folder as the admin. A reply without entries, such as a refusal, gives an empty list.
QStringList tst_ServerFiles::names(const QString &path) const
{
    const TestHttpReply reply = TestHttp::send("GET", filesUrl(Lobby, path), m_tokens.value("admin"));
    QStringList result;
    for (const QJsonValue &entry : reply.json().value("entries").toArray())
        result.append(entry["name"].toString());
    return result;
}

void tst_ServerFiles::uploadRenameMoveTrashDownload()
{
    // The seeded layout of a Minecraft server.
    const QStringList root = names(QString());
    for (const QString name : {"server.properties", "world", "plugins", "logs"})
        QVERIFY2(root.contains(name), qPrintable(root.join(',')));
    QCOMPARE(names("logs"), QStringList{"latest.log"});

    // 3145745 bytes, deliberately not a round number of kilobytes. The array starts uninitialized,
    // so the loop below must fill it to the end.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    // The value depends on the position: indexes 0, 1 and 2 give the bytes 0, 221 and 187. Lost or
    // altered bytes then show up when the download is compared.
    QCOMPARE(RawHttp::status(upload("plugins/pack.jar", bytes)), 200);
    QCOMPARE(change("plugins/backup", {{"action", "mkdir"}}).status, 200);
    // Renaming is a move within the same folder. The destination is a full path from the root, not
    // a bare name.
    QCOMPARE(change("plugins/pack.jar", {{"action", "move"}, {"destination", "plugins/renamed.jar"}}).status, 200);
    QCOMPARE(change("plugins/renamed.jar", {{"action", "move"}, {"destination", "plugins/backup/renamed.jar"}}).status,
             200);
    // One name left proves that both moves took the file away from its old place and did not copy
    // it.
    QCOMPARE(names("plugins"), QStringList{"backup"});

    // The last argument asks for the content of the file; without it the route lists a folder.
    const TestHttpReply download = TestHttp::send("GET", filesUrl(Lobby, "plugins/backup/renamed.jar", true),
                                                  m_tokens.value("admin"));
    QCOMPARE(download.status, 200);
    QCOMPARE(download.header("Content-Type"), QByteArray("application/octet-stream"));
    QVERIFY(download.body == bytes);

    QCOMPARE(change("plugins/backup", {{"action", "delete"}}).status, 200);
    QCOMPARE(names("plugins"), QStringList());
    // Deleting moves the entry to a trash area outside the server's folder. There it lies in a
    // folder of its own that repeats the original path, so plugins/backup is found again below it
    // with its content.
    const QStringList trashed = QDir(m_server.dataDir() + "/files/trash/servers/lobby").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(trashed.size(), 1);
    QVERIFY(QFileInfo(m_server.dataDir() + "/files/trash/servers/lobby/" + trashed.first()
                      + "/plugins/backup/renamed.jar").size() == bytes.size());
}

// No body follows the head: the answer proves the body was not waited for.
void tst_ServerFiles::uploadLimitIsJudgedBeforeTheBody()
{
    RawHttp client(m_server.origin());
    // The head is written by hand because request() would send a body along. It announces
    // 134217729 bytes, one over the limit, and ends with the empty line that completes a head.
    client.send("POST " + filesUrl(Lobby, "big.bin").toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                + " HTTP/1.1\r\nHost: " + client.host() + "\r\nAuthorization: Bearer " + m_tokens.value("admin").toLatin1()
                + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(UploadLimit + 1)
                + "\r\n\r\n");
    const QByteArray answer = client.nextAnswer();
    QCOMPARE(RawHttp::status(answer), 413);
    QVERIFY(!QJsonDocument::fromJson(RawHttp::body(answer)).object().value("error").toString().isEmpty());
    // The refused upload must not leave an entry behind, not even an empty or partial one.
    QVERIFY(!names(QString()).contains("big.bin"));
}

void tst_ServerFiles::uploadOfExactlyTheLimitIsTaken()
{
    // The limit itself is still allowed. Together with the test above this pins the boundary to
    // the byte.
    QCOMPARE(RawHttp::status(upload("world/limit.bin", QByteArray(UploadLimit, 'x'))), 200);
    QCOMPARE(QFileInfo(m_server.dataDir() + "/files/servers/lobby/world/limit.bin").size(), UploadLimit);
    QCOMPARE(change("world/limit.bin", {{"action", "delete"}}).status, 200);
}

void tst_ServerFiles::refusals_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");   // empty: a GET
    QTest::addColumn<int>("status");

    const QJsonObject mkdir{{"action", "mkdir"}};
    QTest::newRow("no files grant") << "moderator" << Lobby << "" << QJsonObject() << 403;
    QTest::newRow("unknown server") << "admin" << "/staff/game/servers/nowhere/files" << "" << QJsonObject() << 404;
    // Would lead out of the lobby's folder. It must be refused as a bad path and not answered with
    // 404, which would mean it had been looked up.
    QTest::newRow("escaping path") << "admin" << Lobby << "../auth" << QJsonObject() << 400;
    QTest::newRow("absolute path") << "admin" << Lobby << "/etc" << mkdir << 400;
    QTest::newRow("missing entry") << "admin" << Lobby << "nothing-here" << QJsonObject() << 404;
    // Without the download flag a GET asks for a listing, which a file cannot give.
    QTest::newRow("file read as folder") << "admin" << Lobby << "server.properties" << QJsonObject() << 400;
    // Relies on the seeded world folder still being there, so no earlier test may move or delete
    // it.
    QTest::newRow("folder exists") << "admin" << Lobby << "world" << mkdir << 409;
    // An empty path stands for the root, which may be listed but not deleted.
    QTest::newRow("the root itself") << "admin" << Lobby << "" << QJsonObject{{"action", "delete"}} << 400;
    QTest::newRow("unknown action") << "admin" << Lobby << "world" << QJsonObject{{"action", "burn"}} << 400;
    QTest::newRow("move without destination") << "admin" << Lobby << "world" << QJsonObject{{"action", "move"}} << 400;
}

void tst_ServerFiles::refusals()
{
    QFETCH(QString, login);
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);

    // An empty body selects the GET, so a row that wants a POST has to carry at least one field.
    const TestHttpReply reply = body.isEmpty() ? TestHttp::send("GET", filesUrl(base, path), m_tokens.value(login))
                                               : TestHttp::send("POST", filesUrl(base, path), m_tokens.value(login), body);
    QCOMPARE(reply.status, status);
    QVERIFY2(!reply.json().value("error").toString().isEmpty(), reply.body.constData());
}

void tst_ServerFiles::hostFilesNeedTheManageRight()
{
    const QString host = QStringLiteral("/staff/infrastructure/host/files");
    // The admin goes first: a listing with entries shows that the route works, so the moderator's
    // 403 below comes from the missing right.
    const TestHttpReply admin = TestHttp::send("GET", filesUrl(host, QString()), m_tokens.value("admin"));
    QCOMPARE(admin.status, 200);
    QVERIFY(!admin.json().value("entries").toArray().isEmpty());
    QCOMPARE(TestHttp::send("GET", filesUrl(host, QString()), m_tokens.value("moderator")).status, 403);
}

QTEST_GUILESS_MAIN(tst_ServerFiles)
#include "tst_ServerFiles.moc"
