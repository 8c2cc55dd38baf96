/*
 * Checks how a ledger derives a status from raw punishment JSON and a moment in time, and what it
 * then offers as cards, tiles and a revocation dialog. The status table calls the static functions
 * directly with a fixed time, while the other tests build a ledger on a signed-in fixture and move
 * its clock by hand. Records enter as JSON through PunishmentRecord::read, and results are read
 * back through accessors and signals. The fixture is declared before the ledger in each of those
 * tests, so its context outlives the ledger.
 */
#include "PunishmentLedger.h"
#include "SignedInFixture.h"

#include <QSignalSpy>
#include <QTest>

// The punishment manager's statuses against the manual clock, its tiles, filter and
// revocation dialog.
class tst_PunishmentLedger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data();
    void status();
    void muteExpiresWithinASecond();
    void cardsAndFilter();
    void revocationDialog();
};

namespace {

// Dereferences the result of read unchecked, so callers must pass JSON that read accepts. A type
// alone is enough, as the KICK row shows.
PunishmentRecord record(const QJsonObject &json)
{
    return *PunishmentRecord::read(json);
}

QStringList cardIds(const PunishmentLedger &ledger)
{
    QStringList ids;
    for (const PunishmentLedger::Card &card : ledger.cards())
        ids.append(card.id);
    return ids;
}

// Returns the value of the first field whose label matches exactly. The marker for a missing label
// differs from an empty value, so a failed comparison tells an absent field from a blank one.
QString field(const PunishmentLedger::Card &card, const QString &label)
{
    for (const PunishmentLedger::Field &f : card.fields) {
        if (f.label == label)
            return f.value;
    }
    return QStringLiteral("<none>");
}

} // namespace

void tst_PunishmentLedger::status_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("status");

    // Must equal the time that status() passes in, because rows place the end exactly on it or one
    // millisecond to either side.
    const double now = 1'800'000'000'000;
    QTest::newRow("revoked comes first") << QJsonObject{{"type", "BAN"}, {"issuedAt", now}, {"expiresAt", QJsonValue()},
                                                        {"revokedAt", now}} << "REVOKED";
    QTest::newRow("revoked warning") << QJsonObject{{"type", "WARN"}, {"issuedAt", now}, {"revokedAt", now}} << "REVOKED";
    // Zero counts as no revocation. The issue time is missing as well, yet a warning still ends up
    // COMPLETED and not LEGACY.
    QTest::newRow("revokedAt zero is not set") << QJsonObject{{"type", "WARN"}, {"revokedAt", 0}} << "COMPLETED";
    QTest::newRow("revokedAt empty is not set") << QJsonObject{{"type", "BAN"}, {"issuedAt", now}, {"revokedAt", ""}} << "ACTIVE";
    QTest::newRow("ends later") << QJsonObject{{"type", "MUTE"}, {"issuedAt", now}, {"expiresAt", now + 1}} << "ACTIVE";
    // The end is exclusive: a mute ending exactly now is over, while the row above, one
    // millisecond later, is still running.
    QTest::newRow("ends now") << QJsonObject{{"type", "MUTE"}, {"issuedAt", now}, {"expiresAt", now}} << "EXPIRED";
    QTest::newRow("permanent") << QJsonObject{{"type", "BAN"}, {"issuedAt", now}, {"expiresAt", QJsonValue()}} << "ACTIVE";
    // An absent end means the same as the explicit null in the row above.
    QTest::newRow("no end given") << QJsonObject{{"type", "BAN"}, {"issuedAt", now}} << "ACTIVE";
    // The end passed a millisecond ago, but without an issue time the ban is LEGACY and not
    // EXPIRED, so that rule is decided before expiry.
    QTest::newRow("legacy ban") << QJsonObject{{"type", "BAN"}, {"expiresAt", now - 1}} << "LEGACY";
    QTest::newRow("warning") << QJsonObject{{"type", "WARN"}, {"issuedAt", now}} << "COMPLETED";
    QTest::newRow("another kind") << QJsonObject{{"type", "KICK"}} << "COMPLETED";
}

void tst_PunishmentLedger::status()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, status);
    QCOMPARE(PunishmentLedger::statusName(PunishmentLedger::statusOf(record(json), 1'800'000'000'000)), status);
}

// Lets a mute run out by the clock alone. It ends after 1500 ms, so two steps of 1000 ms land
// first with 500 ms left and then 500 ms past the end, with no new records in between.
void tst_PunishmentLedger::muteExpiresWithinASecond()
{
    SignedInFixture fixture;
    // Counted before the ledger exists, so the comparison at the end also covers its construction.
    const int requestsBefore = int(fixture.transport.requests().size());
    PunishmentLedger ledger(fixture.context);
    ledger.setRevocationAllowed(true);
    const double now = double(fixture.clock.now().toMSecsSinceEpoch());
    ledger.setRecords({record({{"id", "m"}, {"type", "MUTE"}, {"issuedAt", now - 1000}, {"expiresAt", now + 1500}})});
    QCOMPARE(ledger.tiles().at(0).count, 1);
    // 1500 ms left is shown as one second: the remainder is cut off, not rounded up.
    QCOMPARE(field(ledger.cards().at(0), "Time remaining"), QStringLiteral("0d 0h 0m 1s"));
    QCOMPARE(ledger.cards().at(0).revokeAction, QStringLiteral("UNMUTE"));

    // Created after the records are set, so only signals caused by the clock are counted.
    QSignalSpy changed(&ledger, &PunishmentLedger::changed);
    fixture.clock.advance(1000);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(field(ledger.cards().at(0), "Time remaining"), QStringLiteral("0d 0h 0m 0s"));
    fixture.clock.advance(1000);
    const PunishmentLedger::Card card = ledger.cards().at(0);
    QCOMPARE(PunishmentLedger::statusName(card.status), QStringLiteral("EXPIRED"));
    QCOMPARE(field(card, "Time remaining"), QStringLiteral("—"));
    // Revocation is allowed here, but an expired mute has nothing left to revoke.
    QVERIFY(card.revokeAction.isEmpty());
    // The mute moves from the first tile, which counted it while active, to the second, which
    // counts it as expired.
    QCOMPARE(ledger.tiles().at(0).count, 0);
    QCOMPARE(ledger.tiles().at(1).count, 1);
    QCOMPARE(int(fixture.transport.requests().size()), requestsBefore);
}

void tst_PunishmentLedger::cardsAndFilter()
{
    SignedInFixture fixture;
    PunishmentLedger ledger(fixture.context);
    const double now = double(fixture.clock.now().toMSecsSinceEpoch());
    ledger.setRecords({
        record({{"id", "ban"}, {"punishmentId", "40001"}, {"type", "BAN"}, {"issuedAt", now}, {"expiresAt", QJsonValue()}}),
        record({{"id", "note"}, {"type", "NOTE"}, {"issuedAt", now}}),
        record({{"id", "legacy"}, {"type", "BAN"}, {"date", "2019-04-01 imported"}}),
        record({{"id", "warn"}, {"type", "WARN"}, {"issuedAt", now}, {"revokedAt", now}, {"revokedBy", "ada"},
                {"revokeReason", "typo"}}),
    });
    // Notes never count or show.
    QCOMPARE(cardIds(ledger), (QStringList{"ban", "legacy", "warn"}));
    QCOMPARE(ledger.tiles().at(0).count, 1);
    QCOMPARE(ledger.tiles().at(2).count, 1);

    const QList<PunishmentLedger::Card> cards = ledger.cards();
    // The number prefers punishmentId. The legacy record below has none and shows its id instead.
    QCOMPARE(cards[0].number, QStringLiteral("#40001"));
    QCOMPARE(field(cards[0], "Expires at"), QStringLiteral("Permanent"));
    QCOMPARE(field(cards[0], "Time remaining"), QStringLiteral("Permanent"));
    QVERIFY(cards[0].revokeAction.isEmpty());   // revocation not allowed
    QCOMPARE(cards[1].number, QStringLiteral("#legacy"));
    // Without issuedAt the free text in date is shown unchanged, so it need not be a parsable
    // date.
    QCOMPARE(field(cards[1], "Issued at"), QStringLiteral("2019-04-01 imported"));
    QCOMPARE(field(cards[1], "Expires at"), QStringLiteral("Not available"));
    QCOMPARE(cards[2].revokedBox.first(), QStringLiteral("Revoked by ada"));

    ledger.setFilter(QStringLiteral("LEGACY"));
    QCOMPARE(cardIds(ledger), QStringList{"legacy"});
    ledger.setFilter(QStringLiteral("EXPIRED"));
    QVERIFY(ledger.cards().isEmpty());
    QCOMPARE(ledger.tiles().at(0).count, 1);   // the tiles ignore the filter

    // Takes effect on the records already held; they are not set again before the button is
    // checked.
    ledger.setRevocationAllowed(true);
    ledger.setFilter(QStringLiteral("ALL"));
    QCOMPARE(ledger.cards().at(0).revokeAction, QStringLiteral("UNBAN"));
}

void tst_PunishmentLedger::revocationDialog()
{
    SignedInFixture fixture;
    PunishmentLedger ledger(fixture.context);
    ledger.setRevocationAllowed(true);
    // A null end keeps the ban active whatever the fixture's clock says, so it can be revoked.
    ledger.setRecords({record({{"id", "r1"}, {"type", "BAN"}, {"issuedAt", 1.0}, {"expiresAt", QJsonValue()}})});
    QSignalSpy requested(&ledger, &PunishmentLedger::revokeRequested);

    ledger.openRevocation(QStringLiteral("r1"));
    QCOMPARE(ledger.dialogHeading(), QStringLiteral("Revoke BAN"));
    QCOMPARE(ledger.dialogNumber(), QStringLiteral("Punishment #r1"));
    ledger.setReason(QStringLiteral(" \n\t "));
    QVERIFY(!ledger.canConfirm());
    // Called although canConfirm is false, to show that confirm itself refuses a reason made only
    // of white space.
    ledger.confirm();
    QCOMPARE(requested.size(), 0);

    ledger.setReason(QStringLiteral("  appeal accepted \n"));
    ledger.confirm();
    QVERIFY(!ledger.isDialogOpen());
    QCOMPARE(requested.size(), 1);
    // The signal carries the record's id first and the trimmed reason second.
    QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("r1"));
    QCOMPARE(requested.at(0).at(1).toString(), QStringLiteral("appeal accepted"));

    // Opening again starts with an empty reason; cancelling sends nothing.
    ledger.openRevocation(QStringLiteral("r1"));
    QVERIFY(ledger.reason().isEmpty());
    ledger.closeDialog();
    QCOMPARE(requested.size(), 1);
}

QTEST_GUILESS_MAIN(tst_PunishmentLedger)
#include "tst_PunishmentLedger.moc"
