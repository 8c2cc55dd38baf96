/*
 * Exercises real widgets on top of the scripted transport: controls are found by the name a user
 * would see, then clicked, ticked or given dropped files, and the effect is read from other
 * controls and from the calls sent. The browser tests hand a new FileBrowser to the view and reach
 * it through view.browser(), starting it and answering its listing first, because the row buttons
 * come from that listing. The last test covers the form for creating a server instead.
 */
#include "CreateServerForm.h"
#include "FileBrowserView.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

struct Fixture : SignedInFixture
{
    ScriptedCall *files() { return transport.newest(QStringLiteral("/files")); }
};

// Drops local files on the widget as the desktop would; true when the drop was taken.
bool drop(QWidget *target, const QStringList &paths)
{
    // Lives on the stack: the events hold only a pointer to it, and sendEvent() returns after
    // delivery.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    // A drag has to be welcome on entry before a drop counts, so both events must be accepted.
    return enter.isAccepted() && event.isAccepted();
}

} // namespace

class FileBrowserViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsOfferWhatTheirKindAllows()
    {
        Fixture f;
        FileBrowserView view(new FileBrowser(f.context, "/staff/infrastructure/host/files"));
        view.browser().start();
        f.files()->reply(200, R"({"entries":[{"name":"etc","kind":"folder"},{"name":"a.txt","kind":"file","size":5},
                                              {"name":"odd","kind":"link"}]})");
        // Row buttons carry the entry's name after the action, which tells equal buttons of
        // different rows apart.
        QVERIFY(findByName<QPushButton>(view, "Download a.txt"));
        QVERIFY(!findByName<QPushButton>(view, "Download odd"));
        QVERIFY(!findByName<QPushButton>(view, "Download etc"));
        for (const QString name : {"etc", "a.txt", "odd"}) {
            // Renaming, moving and removing are offered for any kind, even the link that cannot be
            // downloaded.
            for (const QString action : {"Rename ", "Move ", "Remove "})
                QVERIFY2(findByName<QPushButton>(view, action + name), qPrintable(action + name));
        }
        // The click opens a confirmation that names the entry and speaks of the trash, not of
        // deleting.
        findByName<QPushButton>(view, "Remove a.txt")->click();
        QVERIFY(findByName<QPushButton>(view, "Move to trash"));
        QVERIFY(findByName(view, "Move a.txt to server trash?"));
    }

    // Dropped files go through the batch in their order; while busy a drop is refused.
    void droppedFilesUploadAndAreRefusedWhileBusy()
    {
        Fixture f;
        QTemporaryDir dir;
        QStringList paths;
        for (const QString name : {"one.txt", "two.txt"}) {
            // Closed and flushed at the end of each round, so the content is on disk before the
            // upload opens it.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            paths.append(file.fileName());
        }
        FileBrowserView view(new FileBrowser(f.context, "/staff/game/servers/lobby/files"));
        view.browser().start();
        // The listed entry supplies the Rename button checked for being disabled further down.
        f.files()->reply(200, R"({"entries":[{"name":"a.txt","kind":"file","size":5}]})");
        // In a scrolling item view, drops arrive at the viewport, not at the table itself.
        QWidget *table = findByName<QTableWidget>(view, "Files")->viewport();
        QVERIFY(drop(table, paths));
        QVERIFY(view.browser().isBusy());
        QCOMPARE(QUrlQuery(f.files()->request.url).queryItemValue("path"), QString("one.txt"));
        QVERIFY(!findByName<QPushButton>(view, "Upload files")->isEnabled());
        QVERIFY(!findByName<QPushButton>(view, "Rename a.txt")->isEnabled());
        QVERIFY(!drop(table, paths));
        // The refused drop added no request next to the running upload.
        QCOMPARE(f.transport.pendingCount("/files"), 1);
        f.files()->reply(200, "{}");
        // The second file leaves only after the first is answered.
        QCOMPARE(QUrlQuery(f.files()->request.url).queryItemValue("path"), QString("two.txt"));
    }

    void createButtonWaitsForTheEula()
    {
        Fixture f;
        CreateServerForm form(f.context);
        auto *create = findByName<QPushButton>(form, "Create instance");
        QVERIFY(create && !create->isEnabled());
        // The tick alone enables the button; a missing name is reported on click instead of
        // keeping it disabled.
        findByName<QCheckBox>(form, "I accept the Minecraft EULA for this instance")->setChecked(true);
        QVERIFY(create->isEnabled());
        create->click();   // no name yet: pointed out, nothing sent
        QVERIFY(!f.transport.pending("/staff/game/servers"));
        QVERIFY(!form.creation().invalidText().isEmpty());
    }
};

// Widgets need a full QApplication, unlike tests of the browser alone.
QTEST_MAIN(FileBrowserViewTest)
#include "tst_FileBrowserView.moc"
