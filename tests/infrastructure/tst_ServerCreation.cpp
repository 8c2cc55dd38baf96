/*
 * Exercises the server creation form and the rules for server keys against a scripted transport,
 * so no test needs a network. The key tests are data tables that call ServerKey directly, once to
 * derive a key from a name and once to judge a finished key. The form tests fill in the fields,
 * submit, and look at the call waiting in the transport or at the error the form shows. Each run
 * builds its own fixture and form, so no state passes from one row to the next.
 */
#include "ServerCreation.h"
#include "SignedInFixture.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

struct Fixture : SignedInFixture
{
    // Gives the creation request still waiting for an answer. Null means that none is waiting,
    // which is how the invalid-field test proves that nothing was sent.
    ScriptedCall *create() { return transport.pending(QStringLiteral("/staff/game/servers")); }
};

// Leaves the form ready to submit with one call. It sets no key, because the form derives that
// from the name; a test that wants another EULA value must set it afterwards.
void fill(ServerCreation &form, const QString &name, const QString &maxPlayers = QStringLiteral("4"))
{
    form.setName(name);
    form.setMaxPlayers(maxPlayers);
    form.setEulaAccepted(true);
}

} // namespace

class ServerCreationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "Lobby 2" << "lobby-2";
        // Accented letters lose their accents, while the apostrophe vanishes without leaving a
        // hyphen: "d'été" gives "dete".
        QTest::newRow("accents") << "Événement d'été" << "evenement-dete";
        // The words up to "the" and their hyphens take 23 characters, so only the "w" of "whole"
        // still fits.
        QTest::newRow("cut at 24") << "Survival world for the whole team" << "survival-world-for-the-w";
        // The letters a to w fill 23 places and the hyphen for the space is the 24th. It stays,
        // and keyRule accepts a key that ends in a hyphen.
        QTest::newRow("cut ending in a hyphen") << "Abcdefghijklmnopqrstuvw xyz" << "abcdefghijklmnopqrstuvw-";
        QTest::newRow("runs of spaces") << "  a   b  " << "a-b";
        // Hyphens typed by the user are not merged with the one made from the space, hence two in
        // a row. The leading one also stays, although keyRule refuses such a key.
        QTest::newRow("hyphens kept") << "-pvp- arena" << "-pvp--arena";
        QTest::newRow("compatibility forms") << "ｌｏｂｂｙ ²" << "lobby-2";
        QTest::newRow("only symbols") << "!!! ???" << "";
        // Deriving a key does not make it valid: this result starts with a digit, which isValid
        // refuses. The form has to check the key itself.
        QTest::newRow("digit first") << "2nd lobby" << "2nd-lobby";
    }
    void keyFromName()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(ServerKey::fromName(name), key);
    }

    void keyRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two") << "ab" << true;
        // The longest key allowed; together with the rows of 1, 2 and 25 characters it pins the
        // length to 2 to 24.
        QTest::newRow("24") << QString(24, 'a') << true;
        QTest::newRow("with digits and hyphens") << "lobby-2" << true;
        QTest::newRow("ends in a hyphen") << "survival-" << true;
        QTest::newRow("one") << "a" << false;
        QTest::newRow("25") << QString(25, 'a') << false;
        QTest::newRow("digit first") << "2nd" << false;
        QTest::newRow("hyphen first") << "-a" << false;
        QTest::newRow("capital") << "Lobby" << false;
        QTest::newRow("space") << "a b" << false;
        QTest::newRow("empty") << "" << false;
    }
    void keyRule()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QCOMPARE(ServerKey::isValid(key), valid);
    }

    // The key follows the name until edited once, also when the field is emptied again.
    void keyFollowsTheNameUntilEdited()
    {
        Fixture f;
        ServerCreation form(f.context);
        form.setName("Lobby 2");
        QCOMPARE(form.key(), QString("lobby-2"));
        form.setKey("");
        form.setName("Lobby 3");
        QCOMPARE(form.key(), QString());
    }

    void invalidFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("maxPlayers");
        QTest::addColumn<bool>("eula");
        // The enum travels as an int, which QTest can store and print without registering a type.
        QTest::addColumn<int>("field");
        using F = ServerCreation::Field;
        QTest::newRow("no name") << "" << "4" << true << int(F::Name);
        // The name itself is acceptable here. Its derived key "2nd-lobby" is what fails, so the
        // key field gets the blame.
        QTest::newRow("digit first") << "2nd lobby" << "4" << true << int(F::Key);
        QTest::newRow("one letter") << "L" << "4" << true << int(F::Key);
        QTest::newRow("no players") << "Lobby" << "0" << true << int(F::MaxPlayers);
        QTest::newRow("21 players") << "Lobby" << "21" << true << int(F::MaxPlayers);
        QTest::newRow("players as text") << "Lobby" << "four" << true << int(F::MaxPlayers);
        QTest::newRow("no EULA") << "Lobby" << "4" << false << int(F::Eula);
        // The name, the player limit and the EULA are all wrong, and the empty name gives no
        // usable key. Only the first in form order, the name, is reported.
        QTest::newRow("the first of several") << "" << "0" << false << int(F::Name);
    }
    void invalidFieldsSendNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, maxPlayers);
        QFETCH(bool, eula);
        QFETCH(int, field);
        Fixture f;
        ServerCreation form(f.context);
        fill(form, name, maxPlayers);
        // Must come after fill(), which has just accepted the EULA.
        form.setEulaAccepted(eula);
        form.submit();
        QCOMPARE(int(form.invalidField()), field);
        QVERIFY(!form.invalidText().isEmpty());
        QVERIFY(!f.create());
    }

    void sendsNumbersAndReportsTheCreatedId_data()
    {
        QTest::addColumn<QString>("maxPlayers");
        // The two ends of the accepted range; 0 and 21 are refused in the test above.
        QTest::newRow("1") << "1";
        QTest::newRow("20") << "20";
    }
    void sendsNumbersAndReportsTheCreatedId()
    {
        QFETCH(QString, maxPlayers);
        Fixture f;
        ServerCreation form(f.context);
        QSignalSpy created(&form, &ServerCreation::created);
        // The trailing space is deliberate: the name goes out exactly as typed, while the key made
        // from it has no trailing hyphen.
        fill(form, "Lobby 2 ", maxPlayers);
        form.setRole("survival");
        form.setMemoryMb(1024);
        form.submit();
        QVERIFY(form.isBusy());
        form.submit();   // ignored while busy
        QCOMPARE(f.transport.pendingCount("/staff/game/servers"), 1);
        const QJsonObject body = QJsonDocument::fromJson(f.create()->request.body).object();
        QCOMPARE(body, (QJsonObject{{"name", "Lobby 2 "}, {"id", "lobby-2"}, {"kind", "survival"}, {"memoryMb", 1024},
                                    {"maxPlayers", maxPlayers.toInt()}, {"acceptEula", true}}));
        // The form holds the player limit as text, but it has to leave as a JSON number. Qt calls
        // every JSON number a double, so isDouble() also covers whole numbers.
        QVERIFY(body.value("maxPlayers").isDouble() && body.value("memoryMb").isDouble());
        f.create()->reply(201, R"({"id":"lobby-2","lifecycle":"creating"})");
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().first().toString(), QString("lobby-2"));
    }

    void refusalShowsItsErrorAndKeepsTheFields()
    {
        Fixture f;
        ServerCreation form(f.context);
        fill(form, "Lobby");
        form.submit();
        f.create()->reply(409, R"({"error":"A server with the key lobby exists already"})");
        QCOMPARE(form.errorText(), QString("A server with the key lobby exists already"));
        QCOMPARE(form.name(), QString("Lobby"));
        QVERIFY(!form.isBusy());
        // The fields are still valid after the refusal, so the user can correct the key or simply
        // try again.
        QVERIFY(form.canSubmit());
    }
};

QTEST_GUILESS_MAIN(ServerCreationTest)
#include "tst_ServerCreation.moc"
