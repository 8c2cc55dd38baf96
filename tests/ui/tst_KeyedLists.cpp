/*
 * Checks that a list model and a list of widgets follow new data by key instead of being rebuilt.
 * The model tests load one list, attach signal spies, load a second list and then compare the
 * contents and the signals sent. The widget test syncs twice and looks at which labels were kept,
 * created or destroyed. Rows are written as strings with one character per key, so the order of a
 * whole list can be compared at once.
 */
#include "KeyedListModel.h"
#include "KeyedWidgetList.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

struct Row
{
    QString key;
    QString text;
    // Compares both fields, so two rows with the same key but different text are unequal.
    bool operator==(const Row &) const = default;
};

// The suffix goes into the text only: "ab" with "!" gives keys a and b with texts "a!" and "b!",
// which are the same rows with new content.
QList<Row> rows(const QString &keys, const QString &suffix = QString())
{
    QList<Row> result;
    for (QChar key : keys)
        result.append({QString(key), QString(key) + suffix});
    return result;
}

QString keysOf(const QList<Row> &list)
{
    QString keys;
    for (const Row &row : list)
        keys += row.key;
    return keys;
}

using Model = KeyedListModel<Row>;

Model::Hooks hooks()
{
    return {[](const Row &row) { return row.key; }, [](const Row &row) { return row.text; }};
}

} // namespace

class KeyedListsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modelFollowsByKey_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("same") << "abcd" << "abcd";
        QTest::newRow("insert") << "abd" << "abcd";
        QTest::newRow("remove") << "abcd" << "acd";
        QTest::newRow("move down") << "abcd" << "bcad";
        QTest::newRow("move up") << "abcd" << "dabc";
        QTest::newRow("reverse") << "abcd" << "dcba";
        QTest::newRow("replace all") << "abc" << "xyz";
        QTest::newRow("from nothing") << "" << "ab";
        QTest::newRow("to nothing") << "ab" << "";
        QTest::newRow("repeated key keeps its first") << "ab" << "abca";
    }
    void modelFollowsByKey()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Model model(hooks());
        model.setItems(rows(before));
        QItemSelectionModel selection(&model);
        // Row c is the one tracked through the change. Lists without it give a negative row, and
        // the selection checks are then skipped.
        const int selectedRow = model.rowOf(QStringLiteral("c"));
        if (selectedRow >= 0)
            selection.select(model.index(selectedRow), QItemSelectionModel::Select);
        // Created after the first load, so only signals from the second one are counted.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        // The added mark changes the text of every row that stays, so even the "same" case proves
        // that kept rows take their new content.
        model.setItems(rows(after, QStringLiteral("'")));

        // Builds the expected order by keeping the first of each repeated key: "abca" becomes
        // "abc".
        QString expected;
        for (QChar key : after) {
            if (!expected.contains(key))
                expected += key;
        }
        QCOMPARE(keysOf(model.items()), expected);
        QCOMPARE(model.rowCount(), expected.size());
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toString(), model.item(row).key + "'");
        QCOMPARE(reset.count(), 0); // changes arrive row by row, so views keep their place
        // A selected row that stays stays selected, wherever it moved.
        const int now = model.rowOf(QStringLiteral("c"));
        // In "move up", c goes from row 2 to row 3 and must still be selected there; in "replace
        // all" it is gone and nothing is checked.
        if (selectedRow >= 0 && now >= 0)
            QVERIFY(selection.isRowSelected(now));
    }

    void unchangedPollSendsNoChange()
    {
        Model model(hooks());
        model.setItems(rows(QStringLiteral("abc")));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setItems(rows(QStringLiteral("abc")));
        QCOMPARE(changed.count(), 0);
        // Only b differs from the list already loaded, so one signal is due rather than one for
        // each row.
        model.setItems({{"a", "a"}, {"b", "B!"}, {"c", "c"}});
        QCOMPARE(changed.count(), 1);
    }

    void runsOfRowsArriveAsOneSignalEach()
    {
        Model model(hooks());
        model.setItems(rows(QStringLiteral("abcdefgh")));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The new rows are a0 X1 Y2 Z3 b4 c5 f6 g7 h8. With d and e gone, f sits next to c, so the
        // three changed rows form one unbroken run from 4 to 6.
        QList<Row> next = rows(QStringLiteral("aXYZbcfgh"));
        for (int i = 4; i < 7; ++i)
            next[i].text += QLatin1Char('!'); // b, c and f changed
        model.setItems(next);

        QCOMPARE(keysOf(model.items()), QStringLiteral("aXYZbcfgh"));
        QCOMPARE(removed.count(), 1); // d and e
        QCOMPARE(inserted.count(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last row, here X and Z; argument 0
        // is the parent.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 3);
        QCOMPARE(changed.count(), 1);
        // The two indexes are the ends of the changed range and count rows in the final order,
        // after the removal and the insertion.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 4);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 6);
    }

    void widgetsKeepTheirIdentity()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        // Counts calls to the creating hook. It must still be 3 after the second sync, which shows
        // that b and c were reused.
        int created = 0;
        KeyedWidgetList<Row, QLabel> list(layout, {[](const Row &row) { return row.key; },
                                                   [&created](const Row &row) {
                                                       ++created;
                                                       return new QLabel(row.text);
                                                   },
                                                   [](QLabel *label, const Row &row) { label->setText(row.text); }});
        list.sync(rows(QStringLiteral("abc")));
        QLabel *b = list.widget(QStringLiteral("b"));
        // Label a is expected to be destroyed, so it is watched through a QPointer; b must
        // survive, so a plain pointer will do.
        QPointer<QLabel> a = list.widget(QStringLiteral("a"));
        list.sync(rows(QStringLiteral("cb"), QStringLiteral("!")));
        QCOMPARE(created, 3);
        QCOMPARE(list.widget(QStringLiteral("b")), b); // kept, so focus and hover survive
        QCOMPARE(b->text(), QStringLiteral("b!"));
        QCOMPARE(layout->itemAt(0)->widget(), list.widget(QStringLiteral("c")));
        QCOMPARE(layout->itemAt(1)->widget(), b);
        // Label a must have left the layout by now, even if its deletion is still pending until
        // the events are delivered below.
        QCOMPARE(layout->count(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a.isNull());
    }
};

QTEST_MAIN(KeyedListsTest)
#include "tst_KeyedLists.moc"
