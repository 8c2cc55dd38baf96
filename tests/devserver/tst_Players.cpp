/*
 * Starts one server process, signs in three accounts and sends HTTP requests for searching,
 * reading and punishing players, then checks status codes and JSON. The tokens stored by
 * initTestCase() feed the helpers searchFor(), act() and detail(), so it has to succeed first.
 * What a test writes stays on the server for the tests after it: the ban test therefore works on
 * an account of its own, while the showcase account is only read or sent requests that must be
 * refused.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QTest>
#include <QUrl>

// /staff/players against the real server with its seeded accounts.
class tst_Players : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void search_data();
    void search();
    void rightsAndAddressesPerAccount_data();
    void rightsAndAddressesPerAccount();
    void seededRecordsInEveryState();
    void refusals_data();
    void refusals();
    void encodedIdsReachTheirAccount();
    void banRunsItsCourse();

private:
    QJsonObject searchFor(const QString &login, const QString &term) const;
    TestHttpReply act(const QString &login, const QString &id, const QJsonObject &body) const;
    QJsonObject detail(const QString &id) const;

    DevServerProcess m_server;
    // Session token by login name, filled once in initTestCase() and only read afterwards.
    QHash<QString, QString> m_tokens;
};

namespace {

// Seeded account with active, expired, revoked and imported records. Tests that change data must
// leave it alone, because seededRecordsInEveryState() looks for these records by their reason.
const QString Showcase = QStringLiteral("acc-100000");

QUrl playerUrl(const DevServerProcess &server, const QString &id)
{
    // Ids may hold characters with a meaning in URLs: an unencoded '#' would cut the path off as a
    // fragment. Encoded, '#' becomes %23, a space %20 and '+' %2B.
    return server.apiUrl(QStringLiteral("/staff/players/") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

// Keeps the order of the reply, which search() relies on to check the sorting. An object without
// "players" gives an empty list, so a failed request looks like a search with no match.
QStringList names(const QJsonObject &list)
{
    QStringList result;
    for (const QJsonValue &player : list.value(QLatin1String("players")).toArray())
        result.append(player.toObject().value(QLatin1String("name")).toString());
    return result;
}

QJsonObject recordOfType(const QJsonObject &detail, const QString &type, const QString &reason)
{
    // Returns the first record that has both the type and the reason. The type alone would not do,
    // since the showcase account has several bans; no match gives an empty object.
    for (const QJsonValue &record : detail.value(QLatin1String("records")).toArray()) {
        const QJsonObject object = record.toObject();
        if (object.value(QLatin1String("type")).toString() == type
            && object.value(QLatin1String("reason")).toString() == reason)
            return object;
    }
    return {};
}

} // namespace

void tst_Players::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString login : {"admin", "moderator", "player"}) {
        // An empty token means that the sign-in failed. Stopping here keeps the real cause
        // visible, as Qt Test skips the test functions when initTestCase() fails.
        m_tokens.insert(login, m_server.signIn(login));
        QVERIFY(!m_tokens.value(login).isEmpty());
    }
}

QJsonObject tst_Players::searchFor(const QString &login, const QString &term) const
{
    // The term is encoded as UTF-8 percent escapes, so "ZOË" travels as ZO%C3%8B and a '#' or '&'
    // in a term stays part of it.
    const TestHttpReply reply = TestHttp::send(
        "GET", m_server.apiUrl(QStringLiteral("/staff/players?search=") + QString::fromLatin1(QUrl::toPercentEncoding(term))),
        m_tokens.value(login));
    // An error reply becomes an empty object, so callers see missing keys and never the fields of
    // an error body.
    return reply.status == 200 ? reply.json() : QJsonObject();
}

TestHttpReply tst_Players::act(const QString &login, const QString &id, const QJsonObject &body) const
{
    // Hands back the whole reply, unlike the two reading helpers, because callers check the status
    // and text of refusals.
    return TestHttp::send("POST", playerUrl(m_server, id), m_tokens.value(login), body);
}

QJsonObject tst_Players::detail(const QString &id) const
{
    // Reads as admin whichever account acted before, so what a test sees does not depend on the
    // rights of that account.
    const TestHttpReply reply = TestHttp::send("GET", playerUrl(m_server, id), m_tokens.value(QStringLiteral("admin")));
    return reply.status == 200 ? reply.json() : QJsonObject();
}

void tst_Players::search_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<QString>("everyNameContains");   // folded

    // At least 200 here and at most 200 in search() together demand exactly 200 players. The empty
    // last column asks nothing of the names, since every string contains the empty one.
    QTest::newRow("empty term: the cap") << "" << 200 << "";
    QTest::newRow("broad term: the cap") << "a" << 200 << "";
    // Typed in upper case but expected in folded form, because search() folds each name before it
    // compares.
    QTest::newRow("accents, any case") << "ZOË" << 20 << "zoë";
    QTest::newRow("digit look-alike") << "n0tch" << 5 << "n0tch";
    // Underscores must be taken literally. Treated as wildcards, as in SQL LIKE, two of them would
    // fit any name of two or more characters and the check of the names would fail.
    QTest::newRow("underscores") << "__" << 10 << "__";
    // The match is on the id, so nothing is asked of the name.
    QTest::newRow("account id") << Showcase << 1 << "";
    QTest::newRow("no match") << "qqqzzz" << 0 << "";
}

void tst_Players::search()
{
    QFETCH(QString, term);
    QFETCH(int, atLeast);
    QFETCH(QString, everyNameContains);

    const QJsonObject list = searchFor(QStringLiteral("admin"), term);
    const QStringList found = names(list);
    QVERIFY2(found.size() >= atLeast, qPrintable(QString::number(found.size())));
    QVERIFY(found.size() <= 200);
    // A minimum of 0 alone would accept any result, so that row is read as "exactly none".
    if (atLeast == 0)
        QVERIFY(found.isEmpty());
    for (const QString &name : found)
        QVERIFY2(name.toCaseFolded().contains(everyNameContains), qPrintable(name));
    // By name, so a search reads like an index.
    QStringList folded;
    for (const QString &name : found)
        folded.append(name.toCaseFolded());
    // Compares the folded names with a sorted copy of themselves. QString's operator< goes by code
    // units and not by locale, so "zoë" belongs after "zoz".
    QStringList sorted = folded;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(folded, sorted);
}

void tst_Players::rightsAndAddressesPerAccount_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("revoke");
    QTest::addColumn<bool>("note");
    QTest::addColumn<bool>("addresses");

    QTest::newRow("admin") << "admin" << true << true << true << true;
    // A moderator may punish and add notes, but neither revoke nor see addresses.
    QTest::newRow("moderator") << "moderator" << true << false << true << false;
}

void tst_Players::rightsAndAddressesPerAccount()
{
    QFETCH(QString, login);
    QFETCH(bool, create);
    QFETCH(bool, revoke);
    QFETCH(bool, note);
    QFETCH(bool, addresses);

    // The three flags describe the account that asks, not the player found, so the same search
    // gives different flags for each login.
    const QJsonObject list = searchFor(login, Showcase);
    QCOMPARE(list.value(QLatin1String("canCreate")).toBool(), create);
    QCOMPARE(list.value(QLatin1String("canRevoke")).toBool(), revoke);
    QCOMPARE(list.value(QLatin1String("canNote")).toBool(), note);
    const QJsonObject first = list.value(QLatin1String("players")).toArray().first().toObject();
    // The key itself has to be absent for a moderator; an empty address would still count as
    // present and fail.
    QCOMPARE(first.contains(QLatin1String("email")), addresses);

    // An address is a search key only for those who may see it.
    const QString email = searchFor(QStringLiteral("admin"), Showcase)
                              .value(QLatin1String("players")).toArray().first().toObject()
                              .value(QLatin1String("email")).toString();
    // The address is read as admin because a moderator's reply lacks it. It must not be empty: an
    // empty term lists players up to the cap, and the next check would then say nothing about
    // addresses.
    QVERIFY(!email.isEmpty());
    // Searching by that address finds the player for admin and nobody for the moderator.
    QCOMPARE(names(searchFor(login, email)).isEmpty(), !addresses);
}

void tst_Players::seededRecordsInEveryState()
{
    const QJsonObject showcase = detail(Showcase);
    QCOMPARE(showcase.value(QLatin1String("language")).toString().size(), 5);
    QVERIFY(showcase.value(QLatin1String("minecraft")).toObject().contains(QLatin1String("connection")));
    QVERIFY(showcase.value(QLatin1String("metrics")).toObject().contains(QLatin1String("playTimeSeconds")));
    QVERIFY(!showcase.value(QLatin1String("audit")).toArray().isEmpty());

    // Record times are milliseconds since the epoch. They arrive as JSON numbers, hence the
    // comparison as double, which holds whole numbers exactly up to 2^53.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject activeMute = recordOfType(showcase, QStringLiteral("MUTE"), QStringLiteral("Spamming trade offers in global chat"));
    QVERIFY(activeMute.value(QLatin1String("expiresAt")).toDouble() > double(now));
    const QJsonObject expiredBan = recordOfType(showcase, QStringLiteral("BAN"), QStringLiteral("X-ray texture pack"));
    QVERIFY(expiredBan.value(QLatin1String("expiresAt")).toDouble() < double(now));
    const QJsonObject revoked = recordOfType(showcase, QStringLiteral("BAN"), QStringLiteral("Suspected fly hack"));
    QVERIFY(revoked.contains(QLatin1String("revokedAt")));
    QCOMPARE(revoked.value(QLatin1String("revokedBy")).toString(), QStringLiteral("admin"));
    const QJsonObject legacy = recordOfType(showcase, QStringLiteral("BAN"), QStringLiteral("Griefing at spawn (imported)"));
    // An imported ban lacks the issue and expiry keys and has no punishment number, but carries a
    // date as text. The check of that date also rules out the empty object that recordOfType()
    // returns when nothing matches.
    QVERIFY(!legacy.contains(QLatin1String("issuedAt")));
    QVERIFY(!legacy.contains(QLatin1String("expiresAt")));
    QVERIFY(legacy.value(QLatin1String("punishmentId")).toString().isEmpty());
    QVERIFY(!legacy.value(QLatin1String("date")).toString().isEmpty());
    QVERIFY(!recordOfType(showcase, QStringLiteral("KICK"), QStringLiteral("AFK farm running during the event")).isEmpty());

    // A permanent ban is sent as null, and shows in the summary.
    bool permanentSeen = false;
    // The summary only tells that a player is banned, not for how long, so the records of each
    // banned player in the capped list are fetched one by one.
    for (const QJsonValue &player : searchFor(QStringLiteral("admin"), QString()).value(QLatin1String("players")).toArray()) {
        if (!player.toObject().value(QLatin1String("banned")).toBool())
            continue;
        for (const QJsonValue &record : detail(player.toObject().value(QLatin1String("id")).toString())
                                            .value(QLatin1String("records")).toArray()) {
            const QJsonObject object = record.toObject();
            // Only an explicit null counts as permanent. A missing key, as in the imported ban,
            // reads as undefined. The |= keeps an earlier find when later records do not match.
            permanentSeen |= object.value(QLatin1String("type")) == QLatin1String("BAN")
                && object.value(QLatin1String("expiresAt")).isNull() && object.contains(QLatin1String("expiresAt"));
        }
    }
    QVERIFY(permanentSeen);
}

void tst_Players::refusals_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // A valid request. The rows that use `with` spoil one field of it, so the expected error can
    // come from that field alone; the body is taken by value and `ban` itself stays valid.
    const QJsonObject ban{{"action", "create"}, {"kind", "BAN"}, {"reason", "r"}, {"duration", "24 hours"}};
    const auto with = [](QJsonObject body, const char *key, const QJsonValue &value) {
        body.insert(QLatin1String(key), value);
        return body;
    };
    QTest::newRow("unknown account") << "admin" << "acc-999999" << ban << 404 << "Player not found";
    QTest::newRow("unknown action") << "admin" << Showcase << QJsonObject{{"action", "delete"}} << 400
                                    << "Unknown action: delete";
    QTest::newRow("unknown kind") << "admin" << Showcase << with(ban, "kind", "JAIL") << 400 << "Unknown kind: JAIL";
    // A reason of nothing but white space counts as missing, although blanks around a real reason
    // are kept, as banRunsItsCourse() shows.
    QTest::newRow("blank reason") << "admin" << Showcase << with(ban, "reason", " \n ") << 400 << "A reason is required";
    // One character over the limit of 4000.
    QTest::newRow("reason too long") << "admin" << Showcase << with(ban, "reason", QString(4001, QLatin1Char('x')))
                                     << 400 << "The reason is longer than 4000 characters";
    QTest::newRow("unknown duration") << "admin" << Showcase << with(ban, "duration", "1 year") << 400
                                      << "Unknown duration: 1 year";
    QTest::newRow("moderator revokes") << "moderator" << Showcase
                                       << QJsonObject{{"action", "revoke"}, {"recordId", "1"}, {"reason", "r"}} << 403
                                       << "Your role may not revoke punishments";
    QTest::newRow("revoke unknown record") << "admin" << Showcase
                                           << QJsonObject{{"action", "revoke"}, {"recordId", "x"}, {"reason", "r"}}
                                           << 404 << "Punishment not found";
    // The record is looked up within the account in the URL, so record "1" gets the same answer
    // here as an id that does not exist.
    QTest::newRow("revoke another account's record") << "admin" << "acc-100001"
                                                     << QJsonObject{{"action", "revoke"}, {"recordId", "1"}, {"reason", "r"}}
                                                     << 404 << "Punishment not found";
}

void tst_Players::refusals()
{
    QFETCH(QString, login);
    QFETCH(QString, id);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, error);

    const TestHttpReply reply = act(login, id, body);
    QCOMPARE(reply.status, status);
    // The text is compared as well, because several rows share a status: 404 stands for an unknown
    // account and for an unknown punishment.
    QCOMPARE(reply.json().value(QLatin1String("error")).toString(), error);
}

void tst_Players::encodedIdsReachTheirAccount()
{
    QString legacyId;
    // Keeps the id of the last match. Without any match it stays empty and fails the next check.
    for (const QJsonValue &player : searchFor(QStringLiteral("admin"), QStringLiteral("legacy:")).value(QLatin1String("players")).toArray())
        legacyId = player.toObject().value(QLatin1String("id")).toString();
    // The id has to contain all three characters that a URL would otherwise alter, or the request
    // below would prove nothing about encoding.
    QVERIFY(legacyId.contains(QLatin1Char('#')) && legacyId.contains(QLatin1Char(' ')) && legacyId.contains(QLatin1Char('+')));
    // Records come back only if the server decodes the path to exactly the id that playerUrl()
    // encoded.
    QVERIFY(!detail(legacyId).value(QLatin1String("records")).toArray().isEmpty());
}

void tst_Players::banRunsItsCourse()
{
    // The steps build on each other: the record in the first reply supplies the id to revoke and
    // the number expected in the audit log.
    const QString id = QStringLiteral("acc-100003");
    const TestHttpReply issued = act(QStringLiteral("moderator"), id,
                                     {{"action", "create"}, {"kind", "BAN"}, {"reason", "  Kill aura  "}, {"duration", "24 hours"}});
    QCOMPARE(issued.status, 200);
    const QJsonObject ban = issued.json().value(QLatin1String("record")).toObject();
    // The reason of a ban is kept as typed, outer blanks included, whereas the reason of a
    // revocation comes back trimmed below.
    QCOMPARE(ban.value(QLatin1String("reason")).toString(), QStringLiteral("  Kill aura  "));
    QCOMPARE(ban.value(QLatin1String("author")).toString(), QStringLiteral("moderator"));
    // 24 hours are 24 * 60 * 60 * 1000 = 86400000 ms. Both times come from the server's reply, so
    // the clock of the test plays no part.
    QCOMPARE(ban.value(QLatin1String("expiresAt")).toDouble() - ban.value(QLatin1String("issuedAt")).toDouble(), 86400000.0);
    QCOMPARE(searchFor(QStringLiteral("admin"), id).value(QLatin1String("players")).toArray().first()
                 .toObject().value(QLatin1String("banned")).toBool(), true);

    // The record id is passed on as the JSON value that was received, and the same body serves
    // both revocations.
    const QJsonObject revoke{{"action", "revoke"}, {"recordId", ban.value(QLatin1String("id"))}, {"reason", " Wrong player "}};
    const TestHttpReply revoked = act(QStringLiteral("admin"), id, revoke);
    QCOMPARE(revoked.status, 200);
    const QJsonObject after = revoked.json().value(QLatin1String("record")).toObject();
    QCOMPARE(after.value(QLatin1String("revokedBy")).toString(), QStringLiteral("admin"));
    QCOMPARE(after.value(QLatin1String("revokeReason")).toString(), QStringLiteral("Wrong player"));
    // The revocation lifts the ban at once, although its 24 hours have hardly begun.
    QCOMPARE(searchFor(QStringLiteral("admin"), id).value(QLatin1String("players")).toArray().first()
                 .toObject().value(QLatin1String("banned")).toBool(), false);

    // Sent twice, the second revocation is refused.
    const TestHttpReply again = act(QStringLiteral("admin"), id, revoke);
    // 409 and not 404: the revoked record still exists, it just cannot be revoked again.
    QCOMPARE(again.status, 409);
    QCOMPARE(again.json().value(QLatin1String("error")).toString(), QStringLiteral("This punishment has already been revoked"));

    const QJsonArray audit = detail(id).value(QLatin1String("audit")).toArray();
    // Guards the two at() calls below. It is a minimum, so older entries of the account do no
    // harm.
    QVERIFY(audit.size() >= 2);
    const QString number = ban.value(QLatin1String("punishmentId")).toString();
    // The newest entry comes first: the revocation is at 0 and the ban it ended at 1, each under
    // the account that acted.
    QCOMPARE(audit.at(0).toObject().value(QLatin1String("actor")).toString(), QStringLiteral("admin"));
    QCOMPARE(audit.at(0).toObject().value(QLatin1String("action")).toString(), QStringLiteral("BAN #%1 revoked").arg(number));
    QCOMPARE(audit.at(1).toObject().value(QLatin1String("actor")).toString(), QStringLiteral("moderator"));
    QCOMPARE(audit.at(1).toObject().value(QLatin1String("action")).toString(), QStringLiteral("BAN #%1 issued").arg(number));
}

QTEST_GUILESS_MAIN(tst_Players)
#include "tst_Players.moc"
