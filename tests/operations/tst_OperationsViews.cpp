/*
 * Drives the board, staff accounts and recruitment widgets through their buttons and fields, and
 * checks what a user would then see. Each test signs in through a fixture, builds a view on the
 * fixture's context, shows it and answers its first request by hand, so the starting data is fixed
 * by the test. Widgets are found by name rather than by position. Later steps read the result from
 * visible labels, from the button states, or from the fixture's count of requests sent.
 */
#include "BoardView.h"
#include "RecruitmentView.h"
#include "SignedInFixture.h"
#include "StaffUsersView.h"
#include "WidgetLookup.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Looks for a label whose whole text equals the given one; a partial match does not count. A label
// inside a hidden page or panel is skipped, so text left over in a closed part of the view cannot
// satisfy a check.
bool shows(QWidget &root, const QString &text)
{
    const QList<QLabel *> labels = root.findChildren<QLabel *>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [&](const QLabel *label) { return label->isVisibleTo(&root) && label->text() == text; });
}

} // namespace

class OperationsViewsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnPlusOpensTheEditorOnThatStage()
    {
        // The fixture is declared before the view because the view works on its context. Locals
        // are destroyed in reverse order, so the view goes first and the context outlives it.
        SignedInFixture f;
        BoardView view(f.context);
        view.show();
        f.call("/workflow/boards")->reply(200, R"({"tasks":[]})");
        QVERIFY(shows(view, QStringLiteral("0 / 0 completed")));
        findByName<QPushButton>(view, QStringLiteral("Add task to Review"))->click();

        TaskEditorDialog *dialog = view.editorDialog();
        QVERIFY(dialog && dialog->isVisible());
        // The stage comes from the column whose plus was pressed, while the priority falls back to
        // its default.
        QCOMPARE(findByName<QComboBox>(*dialog, QStringLiteral("Status"))->currentText(), QStringLiteral("Review"));
        QCOMPARE(findByName<QComboBox>(*dialog, QStringLiteral("Priority"))->currentText(), QStringLiteral("Normal"));
        QPushButton *save = findByName<QPushButton>(*dialog, QStringLiteral("Save task"));
        // A new task has no title yet, so it cannot be saved, and there is nothing stored that
        // Delete could remove.
        QVERIFY(!save->isEnabled());
        QVERIFY(!findByName<QPushButton>(*dialog, QStringLiteral("Delete"))->isVisibleTo(dialog));
        QTest::keyClicks(findByName<QLineEdit>(*dialog, QStringLiteral("Title")), QStringLiteral("Banners"));
        QVERIFY(save->isEnabled());
        findByName<QPushButton>(*dialog, QStringLiteral("Cancel"))->click();
        // Cancel must clear both sides: the editor state held by the logic and the dialog that
        // displays it.
        QVERIFY(!view.logic().editor());
        QVERIFY(!view.editorDialog());
    }

    void staffTabWithoutPermissionShowsAccessDenied()
    {
        // The account may read users but holds no other permission, so the Accounts tab loads and
        // the Audit tab is refused.
        SignedInFixture f({QStringLiteral("users.read")});
        StaffUsersView view(f.context);
        view.show();
        f.call("/staff/users")->reply(200, R"({"users":[]})");
        QVERIFY(shows(view, QStringLiteral("No staff accounts")));
        QPushButton *audit = findByName<QPushButton>(view, QStringLiteral("Audit"));
        audit->click();
        QVERIFY(audit->isChecked());
        QVERIFY(!findByName<QPushButton>(view, QStringLiteral("Accounts"))->isChecked());
        QVERIFY(shows(view, QStringLiteral("Error: Access denied")));
        QVERIFY(shows(view, QStringLiteral("Unavailable")));
        // A count of zero shows that the refusal is decided on the client, before any audit
        // request is sent.
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/audit")), 0);
    }

    void selectedAccountStaysSelectedWhenARefreshAddsOneBeforeIt()
    {
        SignedInFixture f({QStringLiteral("users.read")});
        StaffUsersView view(f.context);
        view.show();
        f.call("/staff/users")->reply(200, R"({"users":[
            {"id":"2","username":"builder","email":"b@example.org","roles":["support"],"status":"active"},
            {"id":"3","username":"lumen","email":"l@example.org","roles":["support"],"status":"active"}]})");
        auto *table = findByName<QAbstractItemView>(view, QStringLiteral("Staff accounts"));
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Staff account"));
        QCOMPARE(table->model()->index(1, 2).data().toString(), QStringLiteral("SUPPORT"));
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the table itself. Row 1 is lumen here.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 1)).center());
        QCOMPARE(table->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("lumen"));

        // The spy starts after the first load, so it records only what the refresh changes.
        QSignalSpy changed(table->model(), &QAbstractItemModel::dataChanged);
        // Advancing by one period makes the view ask again. The new answer puts admin in front,
        // moving lumen from row 1 to row 2, and also changes lumen's status.
        f.clock.advance(StaffUsers::PeriodMs);
        f.call("/staff/users")->reply(200, R"({"users":[
            {"id":"1","username":"admin","email":"a@example.org","roles":["admin"],"status":"active"},
            {"id":"2","username":"builder","email":"b@example.org","roles":["support"],"status":"active"},
            {"id":"3","username":"lumen","email":"l@example.org","roles":["support"],"status":"suspended"}]})");
        QCOMPARE(table->model()->rowCount(), 3);
        // selectedRows() returns indexes of column 0, so data() reads the user name directly.
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), QStringLiteral("lumen"));
        QCOMPARE(selected.first().siblingAtColumn(3).data().toString(), QStringLiteral("suspended"));
        // The changed row repaints up to its last cell, where the change is.
        QCOMPARE(changed.count(), 1);
        // Argument 1 of dataChanged is the bottom right index: row 2 is lumen and column 3 its
        // status. The inserted admin and the unchanged builder cause no such signal, hence the
        // count of one.
        QCOMPARE(changed.first().at(1).toModelIndex(), table->model()->index(2, 3));
        QCOMPARE(table->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("lumen"));
    }

    void formBuilderFollowsTheSaveRule()
    {
        SignedInFixture f;
        RecruitmentView view(f.context);
        view.show();
        f.call("/workflow/recruitment")->reply(200, R"({"positions":[],"applications":[]})");
        QVERIFY(shows(view, QStringLiteral("Select a position.")));
        findByName<QPushButton>(view, QStringLiteral("+ New position"))->click();
        QVERIFY(shows(view, QStringLiteral("Form builder")));
        QPushButton *save = findByName<QPushButton>(view, QStringLiteral("Save position"));
        QVERIFY(!save->isEnabled());
        QTest::keyClicks(findByName<QLineEdit>(view, QStringLiteral("Position title")), QStringLiteral("Host"));
        QVERIFY(save->isEnabled());

        findByName<QPushButton>(view, QStringLiteral("+ Add question"))->click();
        QVERIFY(!save->isEnabled()); // its label is empty
        QTest::keyClicks(findByName<QLineEdit>(view, QStringLiteral("Question 1")), QStringLiteral("Pick one"));
        QVERIFY(save->isEnabled());
        QComboBox *kind = findByName<QComboBox>(view, QStringLiteral("Kind"));
        kind->setCurrentIndex(3);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the test emits it to stand in for that choice.
        Q_EMIT kind->activated(3); // "choice": its options are empty
        QVERIFY(!save->isEnabled());
        // The options field may appear only after control returns to the event loop, so this check
        // retries where the others look once.
        QTRY_VERIFY(shows(view, QStringLiteral("Options (one per line)")));

        findByName<QPushButton>(view, QStringLiteral("Cancel"))->click();
        QVERIFY(shows(view, QStringLiteral("Select a position.")));
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(OperationsViewsTest)
#include "tst_OperationsViews.moc"
