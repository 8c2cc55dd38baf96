/*
 * Runs FileTree's read, change and upload against a real folder in a temporary directory. The
 * served root "data" lies beside "data2", a "passwd" file and the trash, and holds links that lead
 * out to them. init() rebuilds this layout before each test, and the refusal tests compare
 * outsideState() from before and after the calls. Refusals are judged by the response's status
 * code, and accepted changes by what is then on disk.
 */
#include "files/FileTree.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace devserver;

// A server's files in process: hostile paths are refused by every operation and touch
// nothing outside the root; trash keeps what it takes.
class tst_FileTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void hostilePathsAreRefused_data();
    void hostilePathsAreRefused();
    void hostileDestinationsAreRefused_data();
    void hostileDestinationsAreRefused();
    void trashKeepsTheEntryOutsideTheRoot();
    void unfinishedUploadLeavesNothing();

private:
    QString root() const { return m_dir->path() + QStringLiteral("/data"); }
    QString outside() const { return m_dir->path() + QStringLiteral("/data2"); }
    // Built anew for each call, so a test that calls tree() twice relies on the disk alone to
    // carry state between the calls. The trash is outside the root.
    FileTree tree() const { return FileTree(root(), m_dir->path() + QStringLiteral("/trash")); }
    // Every file and folder under the sibling "data2" and the outer folder, with contents.
    QStringList outsideState() const;

    // One directory serves the whole run and is deleted with this object; init() empties it
    // between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Creates missing parent folders first. A failed QVERIFY in here marks the test as failed but
// returns from this helper alone, so the caller carries on.
void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

int status(const ApiResponse &response)
{
    return response.statusCode();
}

} // namespace

void tst_FileTree::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each test starts from the same layout.
void tst_FileTree::init()
{
    // The directory goes too and is made again under the same path, so m_dir still owns it. Links
    // are deleted and not followed, which matters because "world/up" points back to the directory
    // being removed.
    QVERIFY(QDir(m_dir->path()).removeRecursively());
    QVERIFY(QDir().mkpath(m_dir->path()));
    write(root() + QStringLiteral("/world/level.dat"), "level");
    write(root() + QStringLiteral("/server.properties"), "motd=x");
    // The prefix case: a sibling whose name begins with the root's.
    write(outside() + QStringLiteral("/secret.txt"), "secret");
    write(m_dir->path() + QStringLiteral("/passwd"), "root:x");
    // The first argument is the target, the second the link. The three links cover a folder, a
    // file and, one level deeper, the folder that contains the root itself.
    QVERIFY(QFile::link(outside(), root() + QStringLiteral("/sibling")));
    QVERIFY(QFile::link(outside() + QStringLiteral("/secret.txt"), root() + QStringLiteral("/secret-link")));
    QVERIFY(QFile::link(m_dir->path(), root() + QStringLiteral("/world/up")));
}

QStringList tst_FileTree::outsideState() const
{
    QStringList state;
    for (const QString &base : {m_dir->path(), outside()}) {
        // Lists one level of both folders. Hidden entries are included so that a stray temporary
        // file with a dot name would show up too.
        for (const QFileInfo &info : QDir(base).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // The root is left out because it is the one place where changes are allowed.
            if (info.fileName() == QLatin1String("data"))
                continue;
            QFile file(info.filePath());
            // The file is opened only if isFile() holds; otherwise, or if opening fails, the entry
            // is recorded as a folder. Contents are part of the state, so an overwritten file is
            // noticed as well as a new one.
            state.append(info.filePath() + QLatin1Char('=')
                         + (info.isFile() && file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll())
                                                                            : QStringLiteral("(folder)")));
        }
    }
    // Makes the comparison independent of the order in which the folders were listed.
    state.sort();
    return state;
}

void tst_FileTree::hostilePathsAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("absolute") << "/etc/passwd";
    // Points at a file that may be served, yet is refused: paths must be relative, wherever they
    // lead.
    QTest::newRow("absolute into the root") << root() + "/server.properties";
    QTest::newRow("parent") << "../passwd";
    QTest::newRow("parent after a folder") << "world/../../passwd";
    // Resolves to the root, so it does not escape. It is refused for containing ".." at all, not
    // for its result.
    QTest::newRow("parent at the end") << "world/..";
    QTest::newRow("dot") << "./server.properties";
    QTest::newRow("backslash") << "..\\passwd";
    // A system call would stop at the NUL and see "server.properties", while a check of the full
    // string would see a name ending in ".txt".
    QTest::newRow("NUL") << QStringLiteral("server.properties") + QChar(0) + QStringLiteral(".txt");
    QTest::newRow("empty segment") << "world//level.dat";
    QTest::newRow("trailing slash") << "world/";
    // The target's path begins with the same characters as the root's, so a comparison of plain
    // prefixes would take "data2" for something inside "data".
    QTest::newRow("linked folder to a prefix sibling") << "sibling/secret.txt";
    // The link is refused as an entry too, so it can be neither listed through nor moved or
    // deleted.
    QTest::newRow("the link itself") << "sibling";
    QTest::newRow("linked file") << "secret-link";
    QTest::newRow("linked folder deeper") << "world/up/passwd";
}

// Reading, downloading, every change and an upload: all refused with 400 and a reason.
void tst_FileTree::hostilePathsAreRefused()
{
    QFETCH(QString, path);
    const QStringList before = outsideState();
    const FileTree files = tree();
    const QDateTime now = QDateTime::currentDateTimeUtc();

    // The move's destination is a valid new name, so its refusal must come from the source path.
    QList<ApiResponse> answers{files.read(path, false), files.read(path, true),
                               files.change(path, {{"action", "mkdir"}}, now),
                               files.change(path, {{"action", "delete"}}, now),
                               files.change(path, {{"action", "move"}, {"destination", "moved"}}, now)};
    // upload() gives either a response, when it refuses, or a sink to write to. Holding the
    // response proves that no upload was begun.
    std::variant<ApiResponse, BodySink> upload = files.upload(path);
    QVERIFY(std::holds_alternative<ApiResponse>(upload));
    answers.append(std::get<ApiResponse>(upload));
    for (const ApiResponse &answer : std::as_const(answers)) {
        QCOMPARE(status(answer), 400);
        QVERIFY(!answer.body->value("error").toString().isEmpty());
    }
    QCOMPARE(outsideState(), before);
    // outsideState() skips the root, so the move's target inside it is checked separately.
    QVERIFY(!QFileInfo::exists(root() + "/moved"));
}

void tst_FileTree::hostileDestinationsAreRefused_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("status");
    QTest::newRow("absolute") << outside() + "/taken.txt" << 400;
    QTest::newRow("parent") << "../taken.txt" << 400;
    QTest::newRow("through a link") << "sibling/taken.txt" << 400;
    // An empty path names the root, which read() accepts but a move cannot use as its target.
    QTest::newRow("the root") << "" << 400;
    QTest::newRow("into itself") << "world/world" << 400;
    // 409 instead of 400: the path is well formed, but a move does not overwrite.
    QTest::newRow("onto an existing file") << "server.properties" << 409;
    // Missing parent folders are not created for a move.
    QTest::newRow("into a missing folder") << "nowhere/level" << 404;
}

void tst_FileTree::hostileDestinationsAreRefused()
{
    QFETCH(QString, destination);
    QFETCH(int, status);
    const QStringList before = outsideState();
    // The source "world" is valid, so the destination alone decides the answer.
    const ApiResponse answer = tree().change("world", {{"action", "move"}, {"destination", destination}},
                                             QDateTime::currentDateTimeUtc());
    // The local variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::status(answer), status);
    // A refused move must leave its source complete and in place.
    QVERIFY(QFileInfo::exists(root() + "/world/level.dat"));
    QCOMPARE(outsideState(), before);
}

void tst_FileTree::trashKeepsTheEntryOutsideTheRoot()
{
    // A fixed time with milliseconds, because the trash folder is named after it: 10:20:30.456
    // becomes "102030-456" after the day. The entry keeps its own name and contents below that
    // folder.
    const QDateTime now = QDateTime::fromString("2026-03-01T10:20:30.456Z", Qt::ISODateWithMs);
    QCOMPARE(status(tree().change("world", {{"action", "delete"}}, now)), 200);
    QVERIFY(!QFileInfo::exists(root() + "/world"));
    QFile kept(m_dir->path() + "/trash/20260301-102030-456/world/level.dat");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("level"));

    // Reading the empty path lists the root.
    const QJsonArray entries = tree().read(QString(), false).body->value("entries").toArray();
    for (const QJsonValue &entry : entries)
        QVERIFY(entry["name"].toString() != "world");
}

// A client that goes away mid-upload: the temporary file goes with the sink, the old file stays.
void tst_FileTree::unfinishedUploadLeavesNothing()
{
    {
        // The sink lives in this inner scope. Leaving it without finishing the upload is what
        // stands for the client going away.
        std::variant<ApiResponse, BodySink> upload = tree().upload("server.properties");
        QVERIFY(std::holds_alternative<BodySink>(upload));
        BodySink &sink = std::get<BodySink>(upload);
        sink.device->write("half of it");
        // The four entries are "world", "server.properties" and the two links from init(). The
        // upload in progress must not appear in the listing.
        QCOMPARE(tree().read(QString(), false).body->value("entries").toArray().size(), 4);
    }
    // Asks the disk directly, hidden names included, since read() could be leaving out a temporary
    // file that is still there.
    QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 4);
    // The half-written data must not have reached the existing file.
    QFile old(root() + "/server.properties");
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("motd=x"));
}

QTEST_GUILESS_MAIN(tst_FileTree)
#include "tst_FileTree.moc"
