/*
 * Drives a FileBrowser against a scripted transport and checks both what it sends and what it then
 * shows. A test makes the browser do something, looks up the resulting call by its path, inspects
 * address, headers and body, answers it by hand and reads the browser's state right after.
 * Listings, changes, uploads and downloads share one path and differ in query and body, so the
 * order of calls matters: once an answer triggers a follow-up read, the same lookup yields that
 * read. The first three pairs of slots need no browser and cover the path and size helpers alone.
 */
#include "FileBrowser.h"
#include "FilePaths.h"
#include "FileRequests.h"
#include "LocaleFormat.h"
#include "SignedInFixture.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Ends in the text by which the fixture looks up calls, so the two must change together.
const QString Base = QStringLiteral("/staff/game/servers/lobby/files");

struct Fixture : SignedInFixture
{
    // Looked up afresh on every use, so the result changes as soon as the browser sends something
    // else. Keep the pointer when an older call is still needed.
    ScriptedCall *files() { return transport.newest(QStringLiteral("/files")); }
    static QString pathOf(const ScriptedCall *call)
    {
        // Fully decoded, so that config%2Fmaps on the wire compares as config/maps. A missing item
        // and an empty one both give an empty string here; the raw query has to be compared where
        // that difference counts.
        return QUrlQuery(call->request.url).queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    }
    static QJsonObject bodyOf(const ScriptedCall *call) { return QJsonDocument::fromJson(call->request.body).object(); }
    // Answers the newest call, so the folder read must still be waiting when this runs.
    void list(const QByteArray &entries = R"([{"name":"world","kind":"folder"},{"name":"a.txt","kind":"file","size":512}])")
    {
        files()->reply(200, R"({"entries":)" + entries + "}");
    }
};

// Local files of the given sizes, made sparse so that large ones cost no disk.
QStringList localFiles(const QTemporaryDir &dir, const QList<QPair<QString, qint64>> &files)
{
    QStringList paths;
    for (const auto &[name, size] : files) {
        QFile file(dir.filePath(name));
        // Growing the new file with resize() sets its length without writing bytes. If one file
        // fails, the whole list comes back empty, not a shorter batch.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return {};
        paths.append(file.fileName());
    }
    return paths;
}

} // namespace

// Qt Test runs a slot that has a partner ending in _data once per row of that partner's table.
// Tests with a browser build their own fixture, so no request or status carries over from one run
// to the next.
class FileBrowserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void joining_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("joined");
        // The root folder is the empty path, so joining to it adds no leading slash.
        QTest::newRow("root") << "" << "a.txt" << "a.txt";
        QTest::newRow("folder") << "config" << "new.txt" << "config/new.txt";
        QTest::newRow("deeper") << "world/data" << "raids.dat" << "world/data/raids.dat";
    }
    void joining()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, joined);
        QCOMPARE(FilePaths::join(folder, name), joined);
    }

    void nameRule_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("name");   // empty: refused
        QTest::newRow("plain") << "maps" << "maps";
        QTest::newRow("trimmed") << "  maps \t" << "maps";
        QTest::newRow("inner space kept") << "my maps" << "my maps";
        // A slash anywhere is refused, not cut off: the input has to be one name, not a path.
        QTest::newRow("slash") << "a/b" << "";
        QTest::newRow("leading slash") << "/maps" << "";
        // Trimming comes before the check for emptiness, so blanks alone count as no name.
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("empty") << "" << "";
    }
    void nameRule()
    {
        QFETCH(QString, input);
        QFETCH(QString, name);
        // A refusal holds no value; value_or() turns it into the empty text those rows expect.
        QCOMPARE(FilePaths::singleName(input).value_or(QString()), name);
    }

    // Units step by 1000, not 1024, with at most one decimal and no trailing zero: 1234 gives
    // 1.2KB, 1000 gives 1KB.
    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(512) << "512B";
        QTest::newRow("thousands") << qint64(1234) << "1.2KB";
        QTest::newRow("whole thousand") << qint64(1000) << "1KB";
        QTest::newRow("millions") << qint64(1500000) << "1.5MB";
        QTest::newRow("thousand millions") << qint64(2000000000) << "2BB";
    }
    void sizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The locale is fixed because the decimal sign depends on it.
        QCOMPARE(LocaleFormat::compactBytes(bytes, QLocale(QLocale::English)), text);
    }

    void readsFormEncodedPathsAndShowsWhatArrives()
    {
        // Declared before the browser, which is built on its context: locals are destroyed in
        // reverse order, so the context outlives its user.
        Fixture f;
        FileBrowser browser(f.context, Base);
        browser.start();
        // Compared in encoded form to show that the root read still carries its path item, only
        // with an empty value.
        QCOMPARE(f.files()->request.url.query(QUrl::FullyEncoded), QString("path="));
        QVERIFY(browser.showsLoading());
        f.files()->reply(200, R"({"entries":[{"name":"world","kind":"folder"},{"name":"odd","kind":"link","size":9},
                                  {"name":"a.txt","kind":"file","size":1234,"modified":"2026-01-02T03:04:05Z"}]})");
        // Rows keep the order of the answer: odd stays ahead of a.txt.
        const QList<FileBrowser::Row> rows = browser.rows();
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows[0].folder && !rows[0].downloadable);
        QCOMPARE(rows[0].sizeText, QString("—"));
        // Any other kind is shown like a file, without size and without download.
        QVERIFY(!rows[1].folder && !rows[1].downloadable);
        // The answer gave this link a size of 9, which must not show.
        QCOMPARE(rows[1].sizeText, QString("—"));
        QCOMPARE(rows[2].sizeText, QString("1.2KB"));
        QVERIFY(rows[2].downloadable);

        browser.goTo("world/data");
        // The slash inside the value is encoded too, as in a form field.
        QCOMPARE(f.files()->request.url.query(QUrl::FullyEncoded), QString("path=world%2Fdata"));
        QVERIFY(browser.rows().isEmpty());   // the root's listing is not this folder's
        QVERIFY(browser.showsLoading());
        f.files()->reply(200, R"({"entries":[]})");
        // An answered but empty folder is a state of its own, apart from loading.
        QVERIFY(browser.showsEmpty());
        // A crumb pairs its label with the full path up to it, so data leads to world/data. The
        // root gets no crumb.
        QCOMPARE(browser.crumbs(), (QList<FilePaths::Crumb>{{"world", "world"}, {"data", "world/data"}}));
    }

    // A newer read cancels the older one, and a failure shows alone until a listing arrives.
    void onlyTheNewestReadCounts()
    {
        Fixture f;
        FileBrowser browser(f.context, Base);
        browser.start();
        // Kept before moving on, since files() will then return the newer read.
        ScriptedCall *root = f.files();
        browser.goTo("world");
        QVERIFY(root->aborted);
        // A body without readable error text leaves only the status code for the message.
        f.files()->reply(500, "<html>oops</html>");
        QCOMPARE(browser.errorText(), QString("File request failed (500)"));
        QVERIFY(!browser.showsLoading() && !browser.showsTable() && !browser.showsEmpty());
    }

    // The path column is what goes into the query: for mkdir the folder to be created, otherwise
    // the existing entry. A new location travels in the body as destination.
    void formsSendWhatTheyShould_data()
    {
        // The enum travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("startInput");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("status");
        using F = FileBrowser::Form;
        // The typed " maps " is trimmed and then joined to the open folder, giving config/maps.
        QTest::newRow("mkdir") << int(F::Mkdir) << "" << "" << " maps " << "config/maps"
                               << QJsonObject{{"action", "mkdir"}} << "Folder updated.";
        // Rename starts from the bare name and stays in the folder: new.txt becomes
        // config/new.txt.
        QTest::newRow("rename") << int(F::Rename) << "old.txt" << "old.txt" << "new.txt" << "config/old.txt"
                                << QJsonObject{{"action", "move"}, {"destination", "config/new.txt"}} << "Folder updated.";
        // Move starts from the full path and takes its input as a path from the root, so plugins/x
        // is not joined to config.
        QTest::newRow("move, trimmed") << int(F::Move) << "old.txt" << "config/old.txt" << "  plugins/x  "
                                       << "config/old.txt"
                                       << QJsonObject{{"action", "move"}, {"destination", "plugins/x"}} << "Folder updated.";
        QTest::newRow("trash") << int(F::Delete) << "old.txt" << "" << "" << "config/old.txt"
                               << QJsonObject{{"action", "delete"}} << "Moved to server trash.";
    }
    void formsSendWhatTheyShould()
    {
        QFETCH(int, form);
        QFETCH(QString, entry);
        QFETCH(QString, startInput);
        QFETCH(QString, input);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, status);
        Fixture f;
        FileBrowser browser(f.context, Base);
        // goTo() starts a read by itself; start() is not needed first.
        browser.goTo("config");
        f.list(R"([{"name":"old.txt","kind":"file","size":1}])");
        browser.openForm(FileBrowser::Form(form), entry);
        QCOMPARE(browser.formInput(), startInput);
        browser.setFormInput(input);
        browser.submitForm();
        QVERIFY(browser.isBusy());
        // Taken before the answer, because success sends a new folder read that files() would then
        // return.
        ScriptedCall *call = f.files();
        QCOMPARE(Fixture::pathOf(call), path);
        QCOMPARE(Fixture::bodyOf(call), body);
        QCOMPARE(call->header("Content-Type"), QByteArray("application/json"));
        call->reply(200, "{}");
        QCOMPARE(browser.statusText(), status);
        QCOMPARE(browser.form(), FileBrowser::Form::None);
        QVERIFY(!browser.isBusy());
        QCOMPARE(Fixture::pathOf(f.files()), QString("config"));   // read again
    }

    // Only the two forms that take a single name are listed; Move accepts slashes.
    void badNamesSendNothing_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("input");
        QTest::newRow("mkdir with slash") << int(FileBrowser::Form::Mkdir) << "a/b";
        QTest::newRow("mkdir blank") << int(FileBrowser::Form::Mkdir) << "   ";
        QTest::newRow("rename with slash") << int(FileBrowser::Form::Rename) << "x/new.txt";
    }
    void badNamesSendNothing()
    {
        QFETCH(int, form);
        QFETCH(QString, input);
        Fixture f;
        FileBrowser browser(f.context, Base);
        browser.start();
        f.list();
        // Counted after the listing, so a request sent by the refused form would show as a
        // difference.
        const int before = int(f.transport.requests().size());
        browser.openForm(FileBrowser::Form(form), "a.txt");
        browser.setFormInput(input);
        browser.submitForm();
        QCOMPARE(browser.errorText(), QString("Enter one file or folder name"));
        QCOMPARE(f.transport.requests().size(), before);
        QCOMPARE(browser.form(), FileBrowser::Form(form));
        QVERIFY(!browser.isBusy());
    }

    void failedChangeKeepsTheFormAndShowsTheError()
    {
        Fixture f;
        FileBrowser browser(f.context, Base);
        browser.start();
        f.list();
        browser.openForm(FileBrowser::Form::Rename, "a.txt");
        browser.setFormInput("b.txt");
        browser.submitForm();
        browser.submitForm();   // ignored while busy
        // Still one pending call, so the second submit started nothing.
        QCOMPARE(f.transport.pendingCount("/files"), 1);
        f.files()->reply(409, R"({"error":"b.txt exists already"})");
        // The server's own error text is shown when the answer has one.
        QCOMPARE(browser.errorText(), QString("b.txt exists already"));
        QCOMPARE(browser.form(), FileBrowser::Form::Rename);
        // The typed text survives, so the user can correct it and submit again.
        QCOMPARE(browser.formInput(), QString("b.txt"));
    }

    // Three files, the second refused: the first stays, the third is never sent.
    void uploadBatchStopsAtItsFirstFailure()
    {
        Fixture f;
        QTemporaryDir dir;
        FileBrowser browser(f.context, Base);
        browser.start();
        f.list();
        browser.upload(localFiles(dir, {{"one.jar", 10}, {"two.jar", 20}, {"three.jar", 30}}));
        QCOMPARE(browser.statusText(), QString("Uploading one.jar…"));
        // Kept because the answer to this call sends the next file, which files() would return
        // from then on.
        ScriptedCall *first = f.files();
        QCOMPARE(Fixture::pathOf(first), QString("one.jar"));
        QCOMPARE(first->header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(first->header("Content-Length"), QByteArray("10"));
        QVERIFY(first->request.bodyDevice && first->request.body.isEmpty());   // streamed, not copied
        first->reply(200, "{}");
        QCOMPARE(browser.statusText(), QString("Uploading two.jar…"));
        // This status has a message of its own even with an empty body.
        f.files()->reply(413, "");
        QCOMPARE(browser.errorText(), QString("Upload limit is 128 MiB"));
        // Error and status stand side by side: the status counts what did arrive, here one file of
        // three.
        QCOMPARE(browser.statusText(), QString("File uploaded."));
        QVERIFY(!browser.isBusy());
        QCOMPARE(Fixture::pathOf(f.files()), QString());   // the folder is read again
        QCOMPARE(f.transport.requestCount("/files"), 4);   // read, one, two, read again
    }

    void uploadLimitIsCheckedBeforeSending()
    {
        Fixture f;
        QTemporaryDir dir;
        FileBrowser browser(f.context, Base);
        browser.start();
        f.list();
        // The limit is inclusive: 134217728 bytes, 128 times 1024 times 1024, are sent, one byte
        // more is refused.
        browser.upload(localFiles(dir, {{"exact.bin", FileRequests::MaxFileBytes}, {"over.bin", FileRequests::MaxFileBytes + 1}}));
        QCOMPARE(f.files()->header("Content-Length"), QByteArray("134217728"));
        f.files()->reply(200, "{}");
        // A local refusal ends the batch like one from the server: the earlier file still counts
        // and the folder is read again.
        QCOMPARE(browser.errorText(), QString("over.bin exceeds the 128 MiB upload limit"));
        QCOMPARE(browser.statusText(), QString("File uploaded."));
        QCOMPARE(f.transport.requestCount("/files"), 3);   // read, exact, read again
    }

    void everyFileSentCountsThem()
    {
        Fixture f;
        QTemporaryDir dir;
        FileBrowser browser(f.context, Base);
        browser.start();
        f.list();
        browser.upload(localFiles(dir, {{"a", 1}, {"b", 1}}));
        // These two equal lines answer different calls: the reply for a makes the browser send b.
        f.files()->reply(200, "{}");
        f.files()->reply(200, "{}");
        QCOMPARE(browser.statusText(), QString("2 files uploaded."));
        QVERIFY(browser.errorText().isEmpty());
    }

    // The save chooser first; the bytes go to the chosen file, which appears only when whole.
    void downloadStreamsToTheChosenFile()
    {
        Fixture f;
        QTemporaryDir dir;
        FileBrowser browser(f.context, Base);
        browser.start();
        f.list();
        browser.download("a.txt");
        // No bytes are requested yet; the entry's own name is offered as the file name.
        QCOMPARE(f.prompts.oldest().kind, ScriptedPrompts::Open::Kind::SaveFile);
        QCOMPARE(f.prompts.oldest().text, QString("a.txt"));
        const QString target = dir.filePath("saved.txt");
        f.prompts.accept({target});
        QVERIFY(browser.isBusy());
        QCOMPARE(browser.statusText(), QString("Downloading a.txt…"));
        ScriptedCall *call = f.files();
        // The extra item is what sets a download apart from a listing of the same path.
        QCOMPARE(call->request.url.query(QUrl::FullyEncoded), QString("path=a.txt&download=1"));
        QVERIFY(call->request.answerSink);
        QVERIFY(!QFileInfo::exists(target));
        call->reply(200, "the bytes");
        QVERIFY(!browser.isBusy());
        // Success clears the progress text and puts no message in its place.
        QVERIFY(browser.statusText().isEmpty());
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("the bytes"));

        // A failed one leaves an existing file as it was.
        browser.download("a.txt");
        f.prompts.accept({target});
        f.files()->reply(404, R"({"error":"No such file or folder"})");
        // The error text is still read from the answer although the request has a sink for its
        // bytes.
        QCOMPARE(browser.errorText(), QString("No such file or folder"));
        // The first readAll() left the position at the end of the file.
        saved.seek(0);
        QCOMPARE(saved.readAll(), QByteArray("the bytes"));
    }

    // Operations run on when the browser goes away; their outcome is dropped.
    void browserGoneWhileBusy()
    {
        Fixture f;
        QTemporaryDir dir;
        // On the heap, so that it can be destroyed in the middle of an upload.
        auto *browser = new FileBrowser(f.context, Base);
        browser->start();
        f.list();
        browser->upload(localFiles(dir, {{"a", 5}}));
        ScriptedCall *upload = f.files();
        delete browser;
        QVERIFY(!upload->aborted);
        QVERIFY(upload->request.bodyDevice->isOpen());   // still readable by the request
        // No check follows: the answer has to arrive without touching the deleted browser.
        upload->reply(200, "{}");
    }
};

// Starts a QCoreApplication only, so the tests run without a display and must not create widgets.
// The moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FileBrowserTest)
#include "tst_FileBrowser.moc"
