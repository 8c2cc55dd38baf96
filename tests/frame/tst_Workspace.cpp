/*
 * Checks the workspace's state without opening a window: pages, badges, account text, search text,
 * the toast, refreshing and the dashboard's metric cards. A test builds a signed-in fixture, then
 * a Workspace on the fixture's context, and drives it through scripted replies and a clock moved
 * by hand. The Workspace has to exist before answerLiveStatus runs, since that helper can only
 * answer requests already pending on the fixture's transport. No real time passes and no server is
 * needed, so the expected values are exact.
 */
#include "DashboardMetrics.h"
#include "LiveStatus.h"
#include "SignedInFixture.h"
#include "Workspace.h"

#include <QtTest>

namespace {

QList<PageId> ids(const QList<PageInfo> &pages)
{
    QList<PageId> result;
    for (const PageInfo &page : pages)
        result.append(page.id);
    return result;
}

// Completes the first API check with the given overview and the game poll with the given status.
void answerLiveStatus(SignedInFixture &f, const QByteArray &overview, const QByteArray &game)
{
    // The health and overview calls are dereferenced without a check, so both requests must be
    // pending when their line runs. The overview is looked up only after the health reply has been
    // delivered.
    f.transport.pending(QStringLiteral("/health"))->reply(200, R"({"database":"connected"})");
    f.transport.pending(QStringLiteral("/staff/overview"))->reply(200, overview);
    // The game poll is optional here: if none is pending, the game argument goes unused.
    if (ScriptedCall *call = f.transport.pending(QStringLiteral("/staff/game/server")))
        call->reply(200, game);
}

} // namespace

class WorkspaceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void navigationFollowsTheReleasePermission()
    {
        SignedInFixture without;
        Workspace plain(without.context);
        QCOMPARE(plain.navigation().size(), 12);
        QVERIFY(!ids(plain.navigation()).contains(PageId::Releases));
        // Opening a page the account has no permission for leaves the current page as it was, here
        // the Dashboard.
        plain.open(PageId::Releases);
        QCOMPARE(plain.page(), PageId::Dashboard);

        SignedInFixture with({QStringLiteral("releases.manage")});
        Workspace releases(with.context);
        QCOMPARE(releases.navigation().size(), 13);
        // The permission adds one entry in the middle of the list, at index 3, and not at its end.
        QCOMPARE(releases.navigation().at(3).id, PageId::Releases);
        QCOMPARE(releases.navigation().at(3).name, QStringLiteral("Releases"));
        // News can still be opened, as searchTextRules does, but it has no entry in the
        // navigation.
        QVERIFY(!ids(releases.navigation()).contains(PageId::News));
    }

    void badgesShowPositiveCountsOnly()
    {
        SignedInFixture f;
        Workspace workspace(f.context);
        // No count has arrived yet, so there is no badge. After the replies, 3 tickets give the
        // badge 3, while 0 reports give none at all instead of a "0".
        QVERIFY(!workspace.badge(PageId::Ticket));
        answerLiveStatus(f, R"({"tickets":3,"reports":0})", "{}");
        QCOMPARE(workspace.badge(PageId::Ticket), 3);
        QVERIFY(!workspace.badge(PageId::Reports));
        QVERIFY(!workspace.badge(PageId::Players));
    }

    void account_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("empty name") << QString() << QStringLiteral("—");
        QTest::newRow("lower case") << QStringLiteral("ada") << QStringLiteral("A");
        // U+1F600 takes two UTF-16 units in a QString. Cutting the name after one unit would leave
        // half a character, so the avatar must take the whole code point.
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600x") << QStringLiteral("\U0001F600");
    }
    void account()
    {
        QFETCH(QString, username);
        SignedInFixture f({}, username);
        Workspace workspace(f.context);
        QTEST(workspace.avatarText(), "avatar");
        QCOMPARE(workspace.accountRoles(), QStringLiteral("ADMIN, DEV"));
    }

    void searchTextRules()
    {
        SignedInFixture f;
        Workspace workspace(f.context);
        // The test contrasts two ways to change page: open() and openAccountSettings() keep the
        // search text, while navigate() clears it. The text even survives Chat, a page without a
        // search field.
        workspace.navigate(PageId::Players);
        workspace.setSearchText(QStringLiteral("steve"));
        workspace.open(PageId::Chat);
        QCOMPARE(workspace.searchText(), QStringLiteral("steve"));
        QVERIFY(!workspace.pageInfo().hasSearch);
        workspace.open(PageId::News);
        workspace.toggleAccountMenu();
        workspace.openAccountSettings();
        QCOMPARE(workspace.page(), PageId::Settings);
        QVERIFY(!workspace.isAccountMenuOpen());
        QCOMPARE(workspace.searchText(), QStringLiteral("steve"));
        workspace.navigate(PageId::Ticket);
        QVERIFY(workspace.searchText().isEmpty());
    }

    void eachHelpPressRemovesTheToastOnItsOwnSchedule()
    {
        SignedInFixture f;
        Workspace workspace(f.context);
        workspace.showHelp();
        QCOMPARE(workspace.toast(), QStringLiteral("Documentation is not available yet."));
        // The presses fall at 0, 2000 and 3500 ms. The first removal comes at 3500, when the
        // second press is only 1500 ms old. The third press shows the toast again, but the second
        // removal takes it away at 5500, just 2000 ms later.
        f.clock.advance(2000);
        workspace.showHelp();
        f.clock.advance(Workspace::ToastMs - 2000);
        QVERIFY(workspace.toast().isEmpty()); // the first press's removal is not postponed
        workspace.showHelp();
        f.clock.advance(1999);
        QVERIFY(!workspace.toast().isEmpty());
        f.clock.advance(1); // the second press's removal, 3500 ms after it
        QVERIFY(workspace.toast().isEmpty());
    }

    void refreshRaisesTheCounterAndRestartsTheLiveStatus()
    {
        SignedInFixture f;
        Workspace workspace(f.context);
        answerLiveStatus(f, R"({"tickets":1})", R"({"state":"online","onlinePlayers":2})");
        workspace.navigate(PageId::Boards);
        workspace.refresh();
        QCOMPARE(workspace.refreshCounter(), 1);
        QCOMPARE(workspace.page(), PageId::Boards);
        // The game was online before the refresh, so "unavailable" shows that the old status was
        // dropped and not kept until the next answer.
        QCOMPARE(workspace.liveStatus().gameState(), QStringLiteral("unavailable"));
        QCOMPARE(f.transport.requestCount(QStringLiteral("/health")), 2);
    }

    void metricCards_data()
    {
        QTest::addColumn<QByteArray>("overview");
        QTest::addColumn<QByteArray>("game");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("gameNote");
        // The values are in card order: players online, 1 or 0 for the game server being online,
        // tickets, reports, registered accounts.
        QTest::newRow("online")
            << QByteArray(R"({"tickets":0,"reports":2,"registered":12345})")
            << QByteArray(R"({"state":"online","onlinePlayers":1500})")
            << QStringList{"1,500", "1", "0", "2", "12,345"} << "Online";
        // The 3 players reported by an offline server are not shown. A null, a missing field and a
        // number sent as the string "7" all end as a dash, so that an unknown count is not
        // mistaken for zero.
        QTest::newRow("offline, fields null or missing")
            << QByteArray(R"({"tickets":null,"reports":"7"})") << QByteArray(R"({"state":"offline","onlinePlayers":3})")
            << QStringList{"—", "0", "—", "—", "—"} << "Offline";
        // With an unrecognised state the second card shows a dash as well, whereas "offline" gives
        // a definite 0.
        QTest::newRow("unknown state") << QByteArray("{}") << QByteArray(R"({"state":"sleeping"})")
                                       << QStringList{"—", "—", "—", "—", "—"} << "Status unavailable";
    }
    void metricCards()
    {
        QFETCH(QByteArray, overview);
        QFETCH(QByteArray, game);
        SignedInFixture f;
        Workspace workspace(f.context);
        answerLiveStatus(f, overview, game);
        // The locale is passed explicitly so that the grouping in "12,345" does not depend on the
        // machine running the test.
        const auto cards = DashboardMetrics::cards(workspace.liveStatus(), QLocale(QLocale::English, QLocale::UnitedStates));
        QStringList values;
        for (const auto &card : cards)
            values.append(card.value);
        QTEST(values, "values");
        QTEST(cards[0].note, "gameNote");
        QTEST(cards[1].note, "gameNote");
        QCOMPARE(cards[2].note, QStringLiteral("Live open cases"));
    }
};

QTEST_GUILESS_MAIN(WorkspaceTest)
#include "tst_Workspace.moc"
