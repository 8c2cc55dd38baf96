/*
 * Walks through one scenario in the releases view against a fake transport: load two drafts, edit
 * the first, then try to switch to the second. Refusing the discard prompt must keep the selection
 * and the typed text; accepting it must load the other draft. The steps build on each other, since
 * the prompt appears only because the typing left unsaved changes.
 */
#include "ReleaseDesk.h"
#include "ReleasesView.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Builds a draft as the server would send it, with valid defaults for a manual release.
QJsonObject draft(int id, const QString &title, const QJsonObject &state = {})
{
    QJsonObject result{{"id", id}, {"revision", 1},
                       {"data", QJsonObject{{"version", "1.0"}, {"title", title}, {"mode", "manual"},
                                            {"newsTitle", "N"}, {"newsBody", "B"}, {"notification", "T"},
                                            {"scheduledAt", QJsonValue::Null}}}};
    // Entries of state land beside "id" and "data", not inside "data", and replace a default of
    // the same name; {"testPublished", true} thus marks the whole draft as tested.
    for (auto it = state.begin(); it != state.end(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

} // namespace

class ReleasesViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void declinedDiscardKeepsTheTypedText()
    {
        SignedInFixture f({QStringLiteral("releases.manage")});
        ReleasesView view(f.context, QString(), 0);
        view.resize(1200, 900);
        view.show();
        // The draft buttons are looked up only after this reply, because their captions are made
        // from the drafts in it.
        Reply::json(f.transport.newest(QStringLiteral("/staff/releases")),
                    {{"drafts", QJsonArray{draft(1, "First"), draft(2, "Second", {{"testPublished", true}})}},
                     {"testPublicationEnabled", true}, {"nightlyTestEnabled", true}});
        auto *first = findByName<QPushButton>(view, QStringLiteral("First, v1.0 · Draft · manual"));
        QVERIFY(first);
        first->click();
        QVERIFY(first->isChecked());
        QCOMPARE(findByName<QLabel>(view, QStringLiteral("Ready for local communication test."))->text(),
                 QStringLiteral("Ready for local communication test."));
        auto *title = findByName<QLineEdit>(view, QStringLiteral("Release title"));
        // Selecting everything makes the typing replace "First" instead of adding to it.
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Typed"));
        QVERIFY(findByName<QLabel>(view, QStringLiteral("Save the draft first.")));

        auto *second = findByName<QPushButton>(view, QStringLiteral("Second, v1.0 · Test published · manual"));
        second->click();
        // The click has already returned with the prompt open, so the answer is given afterwards.
        // The checks below make sure the clicked button did not stay checked.
        f.prompts.reject();
        QVERIFY(!second->isChecked());
        QVERIFY(first->isChecked());
        QCOMPARE(title->text(), QStringLiteral("Typed"));

        // The refusal must not have used up the choice: the same click asks again.
        second->click();
        f.prompts.accept();
        QCOMPARE(title->text(), QStringLiteral("Second"));
        QVERIFY(!title->isEnabled()); // locked after its test
        QVERIFY(!findByName<QPushButton>(view, QStringLiteral("Save draft"))->isEnabled());
        // The publication area is there only with the queue.
        QVERIFY(!findByName<QPushButton>(view, QStringLiteral("Publish News now"))->isVisibleTo(&view));
    }
};

QTEST_MAIN(ReleasesViewTest)
#include "tst_ReleasesView.moc"
