#include "PlayerRequests.h"
#include "PlayersPage.h"
#include "SignedInFixture.h"

#include <QJsonDocument>
#include <QTest>

// The Players page's rules with a scripted transport: the search term and its cycle, the
// failure rules, the error's lifetime, and the actions with their reloads.
class tst_PlayersPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paths_data();
    void paths();
    void searchTermRules();
    void failedSearchWithdrawsEverything();
    void detailFollowsTheSelection();
    void issueSendsWhatWasChosen();
    void failedActionKeepsTheDialog();
    void dialogLimits();
};

namespace {

const QString Players = QStringLiteral("/staff/players");

QJsonObject player(const QString &id, const QString &name, const QString &uuid = QString())
{
    QJsonObject json{{"id", id}, {"name", name}, {"rank", "VIP"}, {"staffRole", "helper"}, {"banned", false},
                     {"joined", "2025-01-02T03:04:05Z"}};
    if (!uuid.isEmpty())
        json.insert(QLatin1String("minecraftUuid"), uuid);
    return json;
}

QJsonObject list(const QJsonArray &players, bool flags = true)
{
    return {{"players", players}, {"canCreate", flags}, {"canRevoke", flags}, {"canNote", flags}};
}

// The newest waiting search, by its full query.
ScriptedCall *search(const SignedInFixture &fixture)
{
    return fixture.transport.newest(Players);
}

QString query(const ScriptedCall *call)
{
    return call ? call->request.url.query(QUrl::FullyEncoded) : QStringLiteral("<none>");
}

QJsonObject sent(const ScriptedCall *call)
{
    return QJsonDocument::fromJson(call->request.body).object();
}

// A page with one listed account open on its profile, list and detail answered.
struct OpenProfile
{
    explicit OpenProfile(SignedInFixture &fixture) : page(fixture.context, QString())
    {
        Reply::json(search(fixture), list({player("p1", "Zoë", "uuid-1")}));
        page.select(QStringLiteral("p1"));
        Reply::json(fixture.call(Players + QStringLiteral("/p1")), {{"records", QJsonArray()}, {"language", "cs-CZ"}});
    }
    PlayersPage page;
};

} // namespace

void tst_PlayersPage::paths_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("career");

    QTest::newRow("plain") << "acc-100" << "/staff/players/acc-100" << "/staff/players/acc-100";
    QTest::newRow("outside the unreserved set") << "legacy:Zoë+7 (x)!" << "/staff/players/legacy:Zoë+7 (x)!"
                                                << "/staff/players/legacy%3AZo%C3%AB%2B7%20(x)!";
    QTest::newRow("segment delimiters stay in the segment") << "a/b?c#d%e" << "/staff/players/a%2Fb%3Fc%23d%25e"
                                                            << "/staff/players/a%2Fb%3Fc%23d%25e";
}

void tst_PlayersPage::paths()
{
    QFETCH(QString, id);
    QFETCH(QString, account);
    QFETCH(QString, career);
    QCOMPARE(PlayerRequests::accountPath(id), account);
    QCOMPARE(PlayerRequests::careerPath(id), career);
}

void tst_PlayersPage::searchTermRules()
{
    SignedInFixture fixture;
    PlayersPage page(fixture.context, QStringLiteral("frost"));
    QCOMPARE(query(search(fixture)), QStringLiteral("search=frost"));
    QCOMPARE(search(fixture)->header("Authorization"), QByteArray("Bearer tok"));

    // The page's own text takes over, encoded as a URI component.
    page.setSearchText(QStringLiteral("a b+ü'!"));
    QCOMPARE(query(search(fixture)), QStringLiteral("search=a%20b%2B%C3%BC'!"));
    QCOMPARE(fixture.transport.pendingCount(Players), 1);   // the former search was cancelled

    // A new frame query restarts the cycle although the term stays the same.
    const int before = fixture.transport.requestCount(Players);
    page.setFrameQuery(QStringLiteral("ember"));
    QCOMPARE(fixture.transport.requestCount(Players), before + 1);
    QCOMPARE(query(search(fixture)), QStringLiteral("search=a%20b%2B%C3%BC'!"));

    // Emptied, the frame's query is the term again; an empty term sends nothing after "=".
    page.setSearchText(QString());
    QCOMPARE(query(search(fixture)), QStringLiteral("search=ember"));
    page.setFrameQuery(QString());
    QCOMPARE(query(search(fixture)), QStringLiteral("search="));

    // A tick waits for the running search; then the cycle goes on every 5000 ms.
    fixture.clock.advance(PlayersPage::PeriodMs);
    QCOMPARE(fixture.transport.pendingCount(Players), 1);
    Reply::json(search(fixture), list({}));
    fixture.clock.advance(PlayersPage::PeriodMs);
    QCOMPARE(fixture.transport.pendingCount(Players), 1);
}

void tst_PlayersPage::failedSearchWithdrawsEverything()
{
    SignedInFixture fixture;
    OpenProfile open(fixture);
    PlayersPage &page = open.page;
    QVERIFY(page.offersSanctions());
    QCOMPARE(page.footerText(), QStringLiteral("1 results (max 200 per search)"));
    QCOMPARE(page.rows().at(0).staffRole, QStringLiteral("HELPER"));

    fixture.clock.advance(PlayersPage::PeriodMs);
    search(fixture)->replyJson(503, {{"error", "Search index rebuilding"}});
    QCOMPARE(page.errorText(), QStringLiteral("Error: Search index rebuilding"));
    QVERIFY(page.rows().isEmpty());
    QCOMPARE(page.footerText(), QStringLiteral("0 results (max 200 per search)"));
    QVERIFY(!page.offersSanctions() && !page.offersNote() && !page.revocationAllowed());
    // The account left the list: the heading falls back to the id, the overview to its fallbacks.
    QCOMPARE(page.heading(), QStringLiteral("p1"));
    QCOMPARE(page.overview().at(1).value, QStringLiteral("Restricted / unavailable"));
    QCOMPARE(page.overview().at(6).value, QStringLiteral("🇨🇿 Čeština"));   // the detail's language stays

    // A later success does not clear the error; a row press does.
    fixture.clock.advance(PlayersPage::PeriodMs);
    Reply::json(search(fixture), list({player("p1", "Zoë")}));
    QCOMPARE(page.errorText(), QStringLiteral("Error: Search index rebuilding"));
    page.select(QStringLiteral("p1"));
    QVERIFY(page.errorText().isEmpty());

    // Without an `error`, the status; a body that is not JSON is an unreadable answer.
    fixture.clock.advance(PlayersPage::PeriodMs);
    search(fixture)->replyJson(404, {});
    QCOMPARE(page.errorText(), QStringLiteral("Error: HTTP 404"));
    fixture.clock.advance(PlayersPage::PeriodMs);
    search(fixture)->reply(500, "<html>");
    QVERIFY(!page.errorText().contains(QLatin1String("HTTP 500")));
}

void tst_PlayersPage::detailFollowsTheSelection()
{
    SignedInFixture fixture;
    PlayersPage page(fixture.context, QString());
    Reply::json(search(fixture), list({player("a", "Ada"), player("b", "Bo")}));
    page.select(QStringLiteral("a"));
    ScriptedCall *former = fixture.call(Players + QStringLiteral("/a"));
    page.select(QStringLiteral("b"));
    QVERIFY(former->aborted);
    Reply::json(fixture.call(Players + QStringLiteral("/b")),
                {{"records", QJsonArray{QJsonObject{{"id", "1"}, {"type", "NOTE"}, {"punishmentId", "7"},
                                                    {"reason", "Kind"}, {"author", "ada"}, {"date", "not a date"}}}},
                 {"minecraft", QJsonObject{{"connection", "Online on Lobby"}}}});
    QCOMPARE(page.overview().at(7).value, QStringLiteral("Online on Lobby"));
    QCOMPARE(page.overview().at(6).value, QStringLiteral("—"));
    const PlayersPage::RecordLine note = page.recordLines(true).at(0);
    QCOMPARE(note.title, QStringLiteral("NOTE 7"));
    QCOMPARE(note.byline, QStringLiteral("ada · not a date"));

    // A failed detail request empties the records; the connection text stays.
    fixture.clock.advance(PlayersPage::PeriodMs);
    fixture.call(Players + QStringLiteral("/b"))->replyJson(500, {});
    QCOMPARE(page.errorText(), QStringLiteral("Error: HTTP 500"));
    QVERIFY(page.records().isEmpty());
    QCOMPARE(page.overview().at(7).value, QStringLiteral("Online on Lobby"));

    page.back();
    QVERIFY(!page.hasSelection());
    QVERIFY(page.errorText().isEmpty());
    fixture.clock.advance(PlayersPage::PeriodMs);
    QCOMPARE(fixture.transport.pendingCount(Players + QStringLiteral("/b")), 0);
}

void tst_PlayersPage::issueSendsWhatWasChosen()
{
    SignedInFixture fixture;
    OpenProfile open(fixture);
    PlayersPage &page = open.page;

    page.openDialog(QStringLiteral("BAN"));
    QCOMPARE(page.dialogHeading(), QStringLiteral("BAN · Zoë"));
    QCOMPARE(page.dialogNote(), QStringLiteral("Applies to the Hub and to the linked Minecraft profile when "
                                               "Thornvale is connected to moderation."));
    QCOMPARE(page.duration(), QStringLiteral("24 hours"));
    page.setDuration(QStringLiteral("7 days"));
    page.closeDialog();

    // A warning carries the last duration chosen, and its reason untrimmed.
    page.openDialog(QStringLiteral("WARN"));
    QVERIFY(!page.dialogTakesDuration());
    QVERIFY(page.dialogNote().isEmpty());
    page.setReason(QStringLiteral("  caps  "));
    page.confirm();
    QVERIFY(page.isBusy());
    page.confirm();   // at most one action in flight
    ScriptedCall *action = fixture.transport.pending(Players + QStringLiteral("/p1"));
    QVERIFY(action && action->request.method == "POST");
    QCOMPARE(fixture.transport.pendingCount(Players + QStringLiteral("/p1")), 1);
    QCOMPARE(sent(action), (QJsonObject{{"action", "create"}, {"kind", "WARN"}, {"reason", "  caps  "}, {"duration", "7 days"}}));
    const int searches = fixture.transport.requestCount(Players);

    Reply::json(action, {{"record", QJsonObject()}});
    QVERIFY(!page.dialogKind());
    QCOMPARE(page.tab(), PlayersPage::Tab::Punishments);
    // Detail and search reload side by side, and the action lasts until both are back: the
    // records on show are not yet the new ones, so nothing may be revoked meanwhile.
    QCOMPARE(fixture.transport.pendingCount(Players + QStringLiteral("/p1")), 1);
    QCOMPARE(fixture.transport.requestCount(Players), searches + 1);
    QVERIFY(page.isBusy() && !page.revocationAllowed());
    Reply::json(fixture.call(Players + QStringLiteral("/p1")),
                {{"records", QJsonArray{QJsonObject{{"id", "9"}, {"type", "WARN"}}}}});
    QCOMPARE(page.records().size(), 1);
    QVERIFY(page.isBusy());
    Reply::json(search(fixture), list({player("p1", "Zoë", "uuid-1")}));
    QVERIFY(!page.isBusy() && page.revocationAllowed());

    // A note goes to the Notes tab; reloads that fail go unseen and still end the action.
    page.openDialog(QStringLiteral("NOTE"));
    page.setReason(QStringLiteral("x"));
    page.confirm();
    Reply::json(fixture.transport.pending(Players + QStringLiteral("/p1")), {});
    QCOMPARE(page.tab(), PlayersPage::Tab::Notes);
    fixture.transport.pending(Players + QStringLiteral("/p1"))->replyJson(500, {});
    search(fixture)->replyJson(500, {});
    QVERIFY(!page.isBusy());
    QVERIFY(page.errorText().isEmpty());
    QCOMPARE(page.records().size(), 1);
    // A revocation is trimmed and lands on Punishments.
    page.revoke(QStringLiteral("9"), QStringLiteral("  sorry "));
    ScriptedCall *revoke = fixture.transport.newest(Players + QStringLiteral("/p1"));
    QCOMPARE(sent(revoke), (QJsonObject{{"action", "revoke"}, {"recordId", "9"}, {"reason", "sorry"}}));
}

void tst_PlayersPage::failedActionKeepsTheDialog()
{
    SignedInFixture fixture;
    OpenProfile open(fixture);
    PlayersPage &page = open.page;
    page.openDialog(QStringLiteral("MUTE"));
    page.setReason(QStringLiteral("spam"));
    page.confirm();
    fixture.transport.pending(Players + QStringLiteral("/p1"))->replyJson(403, {{"error", "Your role may not issue punishments"}});
    QCOMPARE(page.errorText(), QStringLiteral("Error: Your role may not issue punishments"));
    QCOMPARE(page.dialogKind(), std::optional<QString>(QStringLiteral("MUTE")));
    QCOMPARE(page.reason(), QStringLiteral("spam"));
    QVERIFY(!page.isBusy());
    // Confirming again starts afresh: the error goes as the action starts.
    page.confirm();
    QVERIFY(page.errorText().isEmpty());

    // The answer of an action for an account no longer open changes nothing on screen.
    page.back();
    fixture.transport.pending(Players + QStringLiteral("/p1"))->replyJson(500, {});
    QVERIFY(page.errorText().isEmpty());
    QVERIFY(!page.isBusy());
}

void tst_PlayersPage::dialogLimits()
{
    SignedInFixture fixture;
    PlayersPage page(fixture.context, QString());
    Reply::json(search(fixture), list({player("p1", "Zoë")}));
    page.select(QStringLiteral("p1"));
    page.openDialog(QStringLiteral("BAN"));
    QCOMPARE(page.dialogNote(), QStringLiteral("Applies to the Hub. This account needs a verified Minecraft profile "
                                               "for in-game enforcement."));
    QVERIFY(!page.canConfirm());
    page.setReason(QStringLiteral(" \n "));
    QVERIFY(!page.canConfirm());
    page.setReason(QString(5000, QLatin1Char('r')));
    QCOMPARE(page.reason().size(), PlayersPage::MaxReasonLength);
    QVERIFY(page.canConfirm());
    page.setDuration(QStringLiteral("1 year"));
    QCOMPARE(page.duration(), QStringLiteral("24 hours"));
    // Each opening empties the reason.
    page.openDialog(QStringLiteral("MUTE"));
    QVERIFY(page.reason().isEmpty());
}

QTEST_GUILESS_MAIN(tst_PlayersPage)
#include "tst_PlayersPage.moc"
