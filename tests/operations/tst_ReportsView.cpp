/*
 * Drives the reports screen through its widgets, looked up by name, and checks that tiles, list,
 * evidence and buttons follow the loaded reports. Reports are loaded through the case fixture once
 * the view exists, a row is chosen in the list or through the queue, and the effect is read from
 * labels, buttons or the request sent. The main test uses a real picture, because the label has to
 * decode and scale it.
 */
#include "CaseFixture.h"
#include "ReportQueue.h"
#include "ReportsView.h"
#include "WidgetLookup.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The evidence field is left out altogether when no source is given, so such a report has none at
// all.
QJsonObject report(const QString &id, const QString &status, const QString &evidence = {})
{
    QJsonObject object{{"id", id}, {"target", "Frostfox"}, {"category", "Cheating"}, {"status", status},
                       {"priority", "LOW"}, {"created", "today"}, {"reporter", "moss"}, {"description", "Flying"},
                       {"notes", QJsonArray{"seen twice"}}, {"result", ""}, {"audit", QJsonArray()}};
    if (!evidence.isEmpty())
        object.insert("evidence", evidence);
    return object;
}

// Encodes a real PNG in memory, so the picture shown has known proportions and needs no request.
QString pictureUrl(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64());
}

struct Fixture : CaseFixture
{
    Fixture() : CaseFixture("/cases/reports") {}
};

} // namespace

class ReportsViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tilesListAndDetail()
    {
        Fixture f;
        ReportsView view(f.context);
        view.resize(1300, 900);
        view.show();
        f.load({report("R-1", "OPEN", pictureUrl(1600, 1200)), report("R-2", "DISMISSED"), report("R-3", "OPEN")});
        QVERIFY(findByName(view, "OPEN: 2"));
        QVERIFY(findByName(view, "DISMISSED: 1"));
        QVERIFY(findByName(view, "INVESTIGATING: 0"));

        auto *list = findByName<QListView>(view, "Reports");
        list->setCurrentIndex(list->model()->index(0, 0));
        auto *evidence = findByName<QLabel>(view, "Evidence");
        QVERIFY(evidence->isVisibleTo(&view));
        QVERIFY(!evidence->pixmap().isNull());
        QCOMPARE(evidence->pixmap().height(), ReportsView::EvidenceMaxHeight); // proportions kept
        // 1600 by 1200 is 4:3, so a height cut to the maximum gives four thirds of it as width.
        // Multiplying first matters, as 4 / 3 alone is 1 in integers.
        QCOMPARE(evidence->pixmap().width(), ReportsView::EvidenceMaxHeight * 4 / 3);

        list->setCurrentIndex(list->model()->index(2, 0));
        QVERIFY(!findByName<QLabel>(view, "Evidence")->isVisibleTo(&view)); // no placeholder either

        auto *resolve = findByName<QPushButton>(view, "Resolve");
        // R-3 has an empty result, so there is no outcome to close it with; reopening does not ask
        // for one.
        QVERIFY(!resolve->isEnabled());
        QVERIFY(findByName<QPushButton>(view, "Reopen")->isEnabled());
        // Typing into the field reaches the queue, which enables the button at once; the request
        // then carries the text trimmed.
        findByName<QPlainTextEdit>(view, "Outcome visible to reporter")->setPlainText(" Banned. ");
        QVERIFY(resolve->isEnabled());
        resolve->click();
        QCOMPARE(f.sent().value("result").toString(), QStringLiteral("Banned."));
    }

    // A source on another host is never fetched: the alternative text stands in.
    void foreignEvidenceIsNotFetched()
    {
        Fixture f;
        ReportsView view(f.context);
        view.show();
        f.load({report("R-1", "OPEN", "https://images.example.org/a.png")});
        // Counted after the list is loaded, so only a fetch caused by choosing the report could
        // change it.
        const int requests = int(f.transport.requests().size());
        view.queue().select("R-1");
        auto *evidence = findByName<QLabel>(view, "Evidence");
        QCOMPARE(evidence->text(), QStringLiteral("Evidence"));
        QCOMPARE(int(f.transport.requests().size()), requests);
    }
};

// Widgets and pixmaps need a full application object, unlike the queue's own tests, which run
// without a GUI.
QTEST_MAIN(ReportsViewTest)
#include "tst_ReportsView.moc"
