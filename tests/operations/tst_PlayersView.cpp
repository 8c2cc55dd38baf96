/*
 * Runs the Players page as real widgets and checks which buttons, fields and titles a user gets.
 * The tests answer the view's requests through the fixture's transport and move its clock to bring
 * on the next search. Some steps press widgets, others go through page(), the logic object behind
 * the view, when only the resulting display matters. Widgets made for a newly opened tab need one
 * pass of the event loop before they count as shown.
 */
#include "PlayersView.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// What a user sees and can press on the Players page, offscreen.
class tst_PlayersView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profileOffersWhatTheFlagsAllow();
    void careerTitleFollowsTheHeading();
    void pageGoesWhileItsRequestsRun();
};

namespace {

// One listed account, with the create and revoke flags chosen by the test. The note flag stays
// true, so a change in the buttons comes from the other two.
QJsonObject answer(bool create, bool revoke)
{
    return {{"players", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Zoë"}, {"rank", "VIP"}}}},
            {"canCreate", create}, {"canRevoke", revoke}, {"canNote", true}};
}

// A null pointer counts as not shown, so a negated check accepts a button that is hidden as well
// as one that is gone.
bool shown(QWidget *widget)
{
    return widget && widget->isVisibleTo(widget->window());
}

bool showsText(QWidget &root, const QString &text)
{
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(&root))
            return true;
    }
    return false;
}

} // namespace

void tst_PlayersView::profileOffersWhatTheFlagsAllow()
{
    SignedInFixture fixture;
    PlayersView view(fixture.context, QString());
    // A fixed size gives the layout check further down a known width to work with.
    view.resize(1200, 800);
    view.show();
    Reply::json(fixture.call(QStringLiteral("/staff/players")), answer(true, true));
    auto *table = findByName<QListView>(view, QStringLiteral("Players"));
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), 1);
    // The list has one text per row, joining the account's fields. Only its beginning is compared.
    QVERIFY(table->model()->index(0, 0).data().toString().startsWith(QStringLiteral("Zoë, VIP, No active BAN")));

    // The signal is emitted directly, so selecting the row does not depend on where it is painted.
    Q_EMIT table->clicked(table->model()->index(0, 0));
    // The times come from the fixture's clock, which the page also runs on. The ban ends 60,000 ms
    // after it, so it is still active when UNBAN is looked for. JSON numbers are doubles, hence
    // the cast.
    const double now = double(fixture.clock.now().toMSecsSinceEpoch());
    Reply::json(fixture.call(QStringLiteral("/staff/players/p1")),
                {{"records", QJsonArray{QJsonObject{{"id", "r1"}, {"type", "BAN"}, {"issuedAt", now},
                                                    {"expiresAt", now + 60000}}}}});
    QVERIFY(shown(findByName<QPushButton>(view, QStringLiteral("BAN"))));
    QVERIFY(shown(findByName<QPushButton>(view, QStringLiteral("Add note"))));

    // The dialog's Confirm waits for a reason.
    findByName<QPushButton>(view, QStringLiteral("MUTE"))->click();
    auto *confirm = findByName<QPushButton>(view, QStringLiteral("Confirm"));
    QVERIFY(shown(confirm) && !confirm->isEnabled());
    // The wrapped note is measured at the dialog's width, so the fields below it do not overlap.
    QCoreApplication::processEvents();
    // Both geometries must be in the same parent's coordinates for this comparison to mean
    // anything. It is read after processEvents(), once the layout has settled.
    const QRect reason = findByName(view, QStringLiteral("Reason"))->geometry();
    QVERIFY(reason.bottom() < findByName(view, QStringLiteral("Duration"))->geometry().top());
    findByName<QPlainTextEdit>(view, QStringLiteral("Reason"))->setPlainText(QStringLiteral("spam"));
    QVERIFY(confirm->isEnabled());
    findByName<QPushButton>(view, QStringLiteral("Cancel"))->click();
    // The pointer from before is reused: Cancel has to hide the very button that was enabled a
    // moment ago.
    QVERIFY(!shown(confirm));

    findByName<QPushButton>(view, QStringLiteral("Punishments"))->click();
    QCoreApplication::processEvents();   // the tab's new widgets show from the event loop
    QVERIFY(shown(findByName<QPushButton>(view, QStringLiteral("UNBAN"))));

    // A search without the create and revoke flags takes the buttons away.
    fixture.clock.advance(PlayersPage::PeriodMs);
    // The flags are taken from the latest search, so an answer that still lists the account can
    // withdraw what an earlier one allowed.
    Reply::json(fixture.call(QStringLiteral("/staff/players")), answer(false, false));
    QVERIFY(!shown(findByName<QPushButton>(view, QStringLiteral("BAN"))));
    QVERIFY(!shown(findByName<QPushButton>(view, QStringLiteral("UNBAN"))));
}

void tst_PlayersView::careerTitleFollowsTheHeading()
{
    SignedInFixture fixture;
    PlayersView view(fixture.context, QString());
    view.show();
    Reply::json(fixture.call(QStringLiteral("/staff/players")), answer(true, true));
    // The detail request this starts is left unanswered; the title needs only the name from the
    // list.
    view.page().select(QStringLiteral("p1"));
    view.page().setTab(PlayersPage::Tab::Statistics);
    QCoreApplication::processEvents();   // the tab's new widgets show from the event loop
    QVERIFY(showsText(view, QStringLiteral("Player career · Zoë")));

    // The account leaves the list: the heading and the panel's title fall back to the id.
    fixture.clock.advance(PlayersPage::PeriodMs);
    // A failed search empties the list but keeps the selection, so the id is all that is left to
    // show.
    fixture.call(QStringLiteral("/staff/players"))->replyJson(503, {});
    QCOMPARE(view.page().heading(), QStringLiteral("p1"));
    // No event loop pass is needed here, since the label already exists and only its text changes.
    QVERIFY(showsText(view, QStringLiteral("Player career · p1")));
}

void tst_PlayersView::pageGoesWhileItsRequestsRun()
{
    SignedInFixture fixture;
    // Created on the heap so that the test can destroy it while the fixture, with its transport
    // and clock, lives on.
    auto *view = new PlayersView(fixture.context, QString());
    Reply::json(fixture.call(QStringLiteral("/staff/players")), answer(true, true));
    view->page().select(QStringLiteral("p1"));
    view->page().setTab(PlayersPage::Tab::Statistics);
    view->page().openDialog(QStringLiteral("NOTE"));
    // Confirm needs a reason, so without this line no action would be under way at the deletion.
    view->page().setReason(QStringLiteral("x"));
    view->page().confirm();
    delete view;
    // Late answers reach nothing.
    for (ScriptedCall *call = fixture.transport.pending(); call; call = fixture.transport.pending())
        call->replyJson(200, {});
    // A timer that outlived the view would send a new search here, and the count below would not
    // be zero.
    fixture.clock.advance(PlayersPage::PeriodMs);
    QCOMPARE(fixture.transport.pendingCount(), 0);
}

QTEST_MAIN(tst_PlayersView)
#include "tst_PlayersView.moc"
