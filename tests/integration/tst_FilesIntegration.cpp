/*
 * Runs the file browser, the host view and the server creation form through real requests to one
 * shared development server. Each test signs in its own client, starts an action and polls the
 * object's state until a time limit, since answers arrive through the event loop. The file test is
 * one long chain in which each step needs the file where the step before left it, so a failure
 * early on ends the rest.
 */
#include "FileBrowser.h"
#include "HostOverview.h"
#include "ServerCreation.h"
#include "ServerDetail.h"
#include "SignedInClient.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int WaitMs = 15000;

// Returns false when the time runs out, so callers wrap it in QVERIFY. An idle browser may still
// have failed; errorText or statusText tells.
bool waitIdle(const FileBrowser &browser)
{
    return QTest::qWaitFor([&] { return !browser.isBusy(); }, WaitMs);
}

// Looks just at the rows held now and needs the exact name, which is why callers poll it after a
// change.
bool listed(const FileBrowser &browser, const QString &name)
{
    for (const FileBrowser::Row &row : browser.rows()) {
        if (row.name == name)
            return true;
    }
    return false;
}

} // namespace

// The file browser, the host view and the create form against the real server.
class FilesIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The arguments have to be set before start, as they go to the process being launched.
        m_server.setExtraArguments({QStringLiteral("--sim-speed"), QStringLiteral("20"), QStringLiteral("--no-crashes")});
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    // Upload, rename, move, trash and download; the bytes come back as they went.
    void aFileTakesTheWholeRoad()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        QTemporaryDir local;
        // 2 * 1024 * 1024 + 3 is 2097155 bytes, so the size is no round number of blocks. The
        // bytes may start uninitialized because the loop below writes each of them.
        QByteArray bytes(2 * 1024 * 1024 + 3, Qt::Uninitialized);
        // i * 31 alone would repeat every 256 bytes; i >> 9 shifts the pattern by one every 512.
        // Byte 0 is 0 and byte 512 is 15872 + 1, which is 1 as a char, so neighbouring 512-byte
        // blocks differ and a swap of the two would show.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31 + (i >> 9));
        QFile source(local.filePath("pack.jar"));
        QVERIFY(source.open(QIODevice::WriteOnly) && source.write(bytes) == bytes.size());
        // Closing flushes the buffered bytes to disk; without it the upload could read a short
        // file.
        source.close();

        FileBrowser browser(admin.context, QStringLiteral("/staff/game/servers/lobby/files"));
        browser.start();
        QVERIFY(QTest::qWaitFor([&] { return browser.showsTable(); }, WaitMs));
        browser.goTo("plugins");
        QVERIFY(QTest::qWaitFor([&] { return browser.showsEmpty() || browser.showsTable(); }, WaitMs));

        browser.upload({source.fileName()});
        QVERIFY(waitIdle(browser));
        QVERIFY2(browser.errorText().isEmpty(), qPrintable(browser.errorText()));
        QCOMPARE(browser.statusText(), QString("File uploaded."));
        // The end of the upload and the refreshed listing are waited for separately, as idle alone
        // does not prove that the new row is there.
        QVERIFY(QTest::qWaitFor([&] { return listed(browser, "pack.jar"); }, WaitMs));

        browser.openForm(FileBrowser::Form::Rename, "pack.jar");
        browser.setFormInput("renamed.jar");
        browser.submitForm();
        QVERIFY(waitIdle(browser));
        QVERIFY(QTest::qWaitFor([&] { return listed(browser, "renamed.jar"); }, WaitMs));

        browser.openForm(FileBrowser::Form::Move, "renamed.jar");
        // The move form starts with the path counted from the root, folder included, so changing
        // "plugins" to "world" in it moves the file and keeps its name.
        QCOMPARE(browser.formInput(), QString("plugins/renamed.jar"));
        browser.setFormInput("world/renamed.jar");
        browser.submitForm();
        QVERIFY(waitIdle(browser));
        // The uploaded file was the sole entry of the folder, so moving it away leaves the empty
        // view.
        QVERIFY(QTest::qWaitFor([&] { return browser.showsEmpty(); }, WaitMs));

        browser.goTo("world");
        QVERIFY(QTest::qWaitFor([&] { return listed(browser, "renamed.jar"); }, WaitMs));
        browser.download("renamed.jar");
        // The download asks for its target through a prompt that is open as soon as the call
        // returns. The test has to accept it with a path before it waits for the transfer.
        QCOMPARE(admin.prompts.openCount(), 1);
        const QString target = local.filePath("downloaded.jar");
        admin.prompts.accept({target});
        QVERIFY(waitIdle(browser));
        QVERIFY2(browser.errorText().isEmpty(), qPrintable(browser.errorText()));
        QFile downloaded(target);
        QVERIFY(downloaded.open(QIODevice::ReadOnly));
        QVERIFY(downloaded.readAll() == bytes);

        browser.openForm(FileBrowser::Form::Delete, "renamed.jar");
        browser.submitForm();
        QVERIFY(waitIdle(browser));
        QCOMPARE(browser.statusText(), QString("Moved to server trash."));
        // A missing name alone would also hold with no rows at all, so the table has to be showing
        // as well.
        QVERIFY(QTest::qWaitFor([&] { return browser.showsTable() && !listed(browser, "renamed.jar"); }, WaitMs));
    }

    void hostStatusAndARestart()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        HostOverview host(admin.context);
        // The status is optional until the first answer; the dereference below relies on this
        // wait.
        QVERIFY(QTest::qWaitFor([&] { return host.status().has_value(); }, WaitMs));
        QVERIFY(host.offersFilesTab() && host.offersLogsTab());
        QVERIFY(!host.status()->metrics.hostname.isEmpty());
        host.act("redis-server.service", "restart");
        QVERIFY(QTest::qWaitFor([&] { return !host.isOperating(); }, WaitMs));
        QCOMPARE(host.operationMessage(), QString("Operation requested."));
        QVERIFY(QTest::qWaitFor([&] { return !host.logs().text().isEmpty(); }, WaitMs));
    }

    void aCreatedServerReachesStopped()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        ServerCreation form(admin.context);
        // The spy has to be connected before submit, or the signal could be missed.
        QSignalSpy created(&form, &ServerCreation::created);
        form.setName("Lobby 2");
        form.setEulaAccepted(true);
        form.submit();
        QVERIFY(created.wait(WaitMs));
        // The signal carries the id derived from the name: "Lobby 2" becomes "lobby-2", and the
        // detail view below is opened with that id.
        QCOMPARE(created.first().first().toString(), QString("lobby-2"));

        ServerDetail detail(admin.context, "lobby-2");
        // The record is tested first because it is empty until the detail has loaded.
        QVERIFY(QTest::qWaitFor([&] { return detail.record() && detail.record()->lifecycle == "stopped"; }, WaitMs));
    }

private:
    DevServerProcess m_server;
};

QTEST_MAIN(FilesIntegrationTest)
#include "tst_FilesIntegration.moc"
