/*
 * Checks password hashing on text of the form scheme$count$salt$key: a hash fits only its own
 * password, gets a new salt, is verified with the count stored in it, and damaged text is refused.
 * The last test covers decoy texts, whose iteration count must follow the stored hashes they are
 * made from. Each test builds its own hashers and shares no state, so the order of the tests does
 * not matter.
 */
#include "auth/PasswordHasher.h"

#include <QTest>

using namespace devserver;

class tst_PasswordHasher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verifiesOnlyTheRightPassword();
    void saltsEveryHash();
    void verifiesWithTheStoredIterationCount();
    void rejectsMalformedStoredText_data();
    void rejectsMalformedStoredText();
    void decoyCostsAsMuchAsTheStoredHashes_data();
    void decoyCostsAsMuchAsTheStoredHashes();
};

void tst_PasswordHasher::verifiesOnlyTheRightPassword()
{
    const PasswordHasher hasher(1000);
    const QString stored = hasher.hash(QStringLiteral("s\u00e9same ouvre-toi"));
    QVERIFY(hasher.verify(QStringLiteral("s\u00e9same ouvre-toi"), stored));
    // The wrong guesses differ by one accent, by a trailing space and by being null, so stripping
    // accents, trimming the input or accepting an empty password would each fail here.
    QVERIFY(!hasher.verify(QStringLiteral("sesame ouvre-toi"), stored));
    QVERIFY(!hasher.verify(QStringLiteral("s\u00e9same ouvre-toi "), stored));
    QVERIFY(!hasher.verify(QString(), stored));
    QVERIFY(!stored.contains(QStringLiteral("ouvre")));
}

void tst_PasswordHasher::saltsEveryHash()
{
    const PasswordHasher hasher(1000);
    const QStringList first = hasher.hash(QStringLiteral("same")).split('$');
    const QStringList second = hasher.hash(QStringLiteral("same")).split('$');
    QCOMPARE(first.size(), 4);
    // Part 2 is the salt in Base64, 16 bytes once decoded. The password is the same in both calls,
    // so only a new salt can make the salts and the keys differ.
    QCOMPARE(QByteArray::fromBase64(first.at(2).toLatin1()).size(), 16);
    QVERIFY(first.at(2) != second.at(2));
    QVERIFY(first.at(3) != second.at(3));
}

void tst_PasswordHasher::verifiesWithTheStoredIterationCount()
{
    const QString stored = PasswordHasher(1000).hash(QStringLiteral("pw"));
    QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));

    // A server restarted with another setting still accepts the old hash...
    QVERIFY(PasswordHasher(5000).verify(QStringLiteral("pw"), stored));
    // ...because it derives with the stored count: change that and the key no longer fits.
    QString tampered = stored;
    // Base64 has no '$', so the pattern can hit nothing but the count. The verifying hasher is set
    // to 1001 as well, which shows that its own setting cannot rescue a key derived with 1000.
    tampered.replace(QStringLiteral("$1000$"), QStringLiteral("$1001$"));
    QVERIFY(!PasswordHasher(1001).verify(QStringLiteral("pw"), tampered));
}

void tst_PasswordHasher::rejectsMalformedStoredText_data()
{
    QTest::addColumn<QString>("stored");

    const QStringList good = PasswordHasher(1000).hash(QStringLiteral("pw")).split('$');
    // Copies the valid parts and replaces one, so each row built with it is wrong in a single
    // place and `good` stays intact for the last row.
    const auto with = [&good](int index, const QString &value) {
        QStringList parts = good;
        parts[index] = value;
        return parts.join('$');
    };
    QTest::newRow("empty") << QString();
    QTest::newRow("plain text") << QStringLiteral("pw");
    QTest::newRow("other scheme") << with(0, QStringLiteral("pbkdf2-sha1"));
    QTest::newRow("iterations not a number") << with(1, QStringLiteral("many"));
    QTest::newRow("zero iterations") << with(1, QStringLiteral("0"));
    QTest::newRow("negative iterations") << with(1, QStringLiteral("-1000"));
    QTest::newRow("no salt") << with(2, QString());
    // Valid Base64, but 16 bytes where a key has 32.
    QTest::newRow("short key") << with(3, QString::fromLatin1(QByteArray(16, 'k').toBase64()));
    QTest::newRow("extra part") << good.join('$') + QStringLiteral("$x");
}

void tst_PasswordHasher::rejectsMalformedStoredText()
{
    QFETCH(QString, stored);
    // "pw" is the password behind the valid hash, so a lenient reading of a damaged text could
    // really match.
    QVERIFY(!PasswordHasher(1000).verify(QStringLiteral("pw"), stored));
}

void tst_PasswordHasher::decoyCostsAsMuchAsTheStoredHashes_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("iterations");

    const QString few = PasswordHasher(1000).hash(QStringLiteral("a"));
    const QString many = PasswordHasher(3000).hash(QStringLiteral("b"));
    QTest::newRow("one count") << QStringList{few, few} << "1000";
    // With counts 1000, 3000 and 3000 the answer is 3000; taking the first or the lowest would
    // give 1000.
    QTest::newRow("the most common count") << QStringList{few, many, many} << "3000";
    // The server's own setting, whatever it is, says nothing about what verifying costs.
    QTest::newRow("no hashes") << QStringList() << "7";
    // This text holds no count to copy, so the fallback of 7 passed to decoy() is expected, as for
    // an empty list.
    QTest::newRow("none of ours") << QStringList{QStringLiteral("plain")} << "7";
}

void tst_PasswordHasher::decoyCostsAsMuchAsTheStoredHashes()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, iterations);

    const QString decoy = PasswordHasher::decoy(stored, 7);
    QCOMPARE(decoy.section(QLatin1Char('$'), 1, 1), iterations);
    // Well formed, so verifying runs the whole derivation; and fitting no password.
    QCOMPARE(decoy.split(QLatin1Char('$')).size(), 4);
    QCOMPARE(QByteArray::fromBase64(decoy.section(QLatin1Char('$'), 3, 3).toLatin1()).size(), 32);
    // "a" and "b" are the passwords of the listed hashes, so a decoy that merely copied one of
    // them would be caught.
    for (const QString &password : {QString(), QStringLiteral("a"), QStringLiteral("b")})
        QVERIFY(!PasswordHasher(1000).verify(password, decoy));
    // The same input must give another text on each call.
    QVERIFY(PasswordHasher::decoy(stored, 7) != decoy);
}

QTEST_GUILESS_MAIN(tst_PasswordHasher)
#include "tst_PasswordHasher.moc"
