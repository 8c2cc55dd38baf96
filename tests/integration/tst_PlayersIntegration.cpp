/*
 * Follows a ban from the dialog to its revocation, then checks a moderator's limits and account
 * ids with special characters, all against a real server. The page loads and changes the data; the
 * ledger turns records into cards and has to be handed the page's records again after each change.
 * The server's audit is read by a direct request as an independent witness. Lists are read by
 * position, so the tests also rely on their order.
 */
#include "PlayerCareer.h"
#include "PlayersPage.h"
#include "PunishmentLedger.h"
#include "SignedInClient.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Returns the first record with exactly that reason, or null when there is none. Callers look it
// up again at each poll instead of keeping the pointer, since a reload may replace the records.
const PunishmentRecord *recordWithReason(const PlayersPage &page, const QString &reason)
{
    for (const PunishmentRecord &record : page.records()) {
        if (record.reason == reason)
            return &record;
    }
    return nullptr;
}

} // namespace

// The Players logic against a real development server.
class PlayersIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void banShownActiveThenRevoked()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        PlayersPage page(admin.context, QString());
        page.setSearchText(QStringLiteral("acc-100042"));
        // The search is for a full account id, so one row has to remain; rows().value(0) below
        // depends on that.
        QVERIFY(QTest::qWaitFor([&] { return page.rows().size() == 1; }, 10000));
        QVERIFY(page.offersSanctions() && page.revocationAllowed());
        page.select(QStringLiteral("acc-100042"));

        page.openDialog(QStringLiteral("BAN"));
        page.setReason(QStringLiteral("Kill aura"));
        page.confirm();
        // The action ends once its detail and list reloads are both back.
        QVERIFY(QTest::qWaitFor([&] { return !page.isBusy() && recordWithReason(page, QStringLiteral("Kill aura")); },
                                10000));
        QCOMPARE(page.tab(), PlayersPage::Tab::Punishments);
        QVERIFY2(page.errorText().isEmpty(), qPrintable(page.errorText()));

        PunishmentLedger ledger(admin.context);
        // The ledger gets its records and the right to revoke from the page, so both have to be
        // set before its cards are read.
        ledger.setRecords(page.records());
        ledger.setRevocationAllowed(page.revocationAllowed());
        const PunishmentLedger::Card ban = ledger.cards().at(0);
        QCOMPARE(PunishmentLedger::statusName(ban.status), QStringLiteral("ACTIVE"));
        QCOMPARE(ban.fields.at(1).value, QStringLiteral("24 hours"));
        // The ban lasts 24 hours and a few seconds have passed, so the time left starts with "0d
        // 23h 59m". This holds for the first minute after the ban.
        QVERIFY2(ban.fields.at(5).value.startsWith(QLatin1String("0d 23h 59m")), qPrintable(ban.fields.at(5).value));
        QCOMPARE(ban.revokeAction, QStringLiteral("UNBAN"));
        QVERIFY(QTest::qWaitFor([&] { return page.rows().value(0).banned; }, 10000));

        const QString recordId = ban.id;
        // The spaces around the reason are deliberate: the record and the audit must both show it
        // trimmed, as "Wrong player".
        page.revoke(recordId, QStringLiteral("  Wrong player "));
        QVERIFY(QTest::qWaitFor([&] {
            const PunishmentRecord *record = recordWithReason(page, QStringLiteral("Kill aura"));
            // The record can be missing for a moment during the reload, so the pointer is tested
            // before revokedAt.
            return record && record->revokedAt;
        }, 10000));
        // The ledger still holds the records from before the revocation; without this call its
        // card would stay ACTIVE.
        ledger.setRecords(page.records());
        QCOMPARE(PunishmentLedger::statusName(ledger.cards().at(0).status), QStringLiteral("REVOKED"));
        QCOMPARE(page.recordLines(false).at(0).revoked, QStringLiteral("Revoked by admin: Wrong player"));

        // The server's audit names the signed-in account for both actions.
        const QJsonArray audit = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/staff/players/acc-100042")),
                                                admin.session.token()).json().value(QLatin1String("audit")).toArray();
        // The ban and its revocation make at least two entries. The newest comes first, so entry 0
        // is the revocation.
        QVERIFY(audit.size() >= 2);
        QCOMPARE(audit.at(0).toObject().value(QLatin1String("actor")).toString(), QStringLiteral("admin"));
        QVERIFY(audit.at(0).toObject().value(QLatin1String("action")).toString().endsWith(QLatin1String(" revoked")));
        QCOMPARE(audit.at(0).toObject().value(QLatin1String("detail")).toString(), QStringLiteral("Wrong player"));
    }

    void moderatorSeesWhatItsFlagsAllow()
    {
        SignedInClient moderator(m_server, QStringLiteral("moderator"));
        QVERIFY(moderator.signedIn);
        PlayersPage page(moderator.context, QStringLiteral("acc-100000"));
        QVERIFY(QTest::qWaitFor([&] { return page.rows().size() == 1; }, 10000));
        page.select(QStringLiteral("acc-100000"));
        QVERIFY(page.offersSanctions() && page.offersNote());
        // Imposing a sanction and lifting one are separate rights: the moderator has the first but
        // not the second.
        QVERIFY(!page.revocationAllowed());
        QCOMPARE(page.overview().at(1).value, QStringLiteral("Restricted / unavailable"));
    }

    void idsThatNeedEncodingReachTheirAccount()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        PlayersPage page(admin.context, QStringLiteral("legacy:"));
        QVERIFY(QTest::qWaitFor([&] { return !page.rows().isEmpty(); }, 10000));
        const QString id = page.rows().at(0).id;
        // Makes sure that the account suits the test. Left unencoded in a URL, '#' would start the
        // fragment and cut the id short, a space is not allowed, and '+' may be read as a space.
        QVERIFY(id.contains(QLatin1Char(' ')) && id.contains(QLatin1Char('#')) && id.contains(QLatin1Char('+')));

        page.select(id);
        QVERIFY(QTest::qWaitFor([&] { return !page.records().isEmpty(); }, 10000));
        QVERIFY2(page.errorText().isEmpty(), qPrintable(page.errorText()));
        PlayerCareer career(admin.context, id, page.heading());
        // The wait ends on success or on an error, so a failed load reports its text below instead
        // of running into the time limit.
        QVERIFY(QTest::qWaitFor([&] { return career.hasLoaded() || !career.errorText().isEmpty(); }, 10000));
        QVERIFY2(career.errorText().isEmpty(), qPrintable(career.errorText()));
    }

private:
    DevServerProcess m_server;
};

QTEST_MAIN(PlayersIntegrationTest)
#include "tst_PlayersIntegration.moc"
