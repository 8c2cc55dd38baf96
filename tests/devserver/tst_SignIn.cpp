#include "DevServerProcess.h"
#include "RawHttp.h"
#include "TestHttp.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// What a sign-in costs the server and an attacker: hashing beside the event loop, unknown
// logins as slow as known ones, failed attempts slowed down.
class tst_SignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hashingHoldsUpNoOtherRequest();
    void unknownLoginCostsAsMuchAsAWrongPassword();
    void failedSignInsAreLimited();

private:
    // Its stored hashes are slow to verify; it hashes new ones cheaply.
    DevServerProcess m_slow;
};

namespace {

constexpr int SlowIterations = 200000;

QJsonObject loginBody(const QString &login, const QString &password)
{
    return {{"login", login}, {"password", password}, {"device", "tst_SignIn"}, {"audience", "keldrown"}};
}

TestHttpReply signIn(const DevServerProcess &server, const QString &login, const QString &password)
{
    return TestHttp::send("POST", server.apiUrl(QStringLiteral("/auth/login")), QString(), loginBody(login, password));
}

// Well-formed hashes of a strong setting that fit no password, written without paying
// for them: verifying costs the stored count.
bool storeSlowHashes(const QString &dataDir)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("slow"));
        db.setDatabaseName(dataDir + QStringLiteral("/keldrown.sqlite"));
        QSqlQuery query(db);
        done = db.open() && query.prepare(QStringLiteral("UPDATE accounts SET password_hash = :hash"));
        query.bindValue(QStringLiteral(":hash"), QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                                                     .arg(QString::number(SlowIterations),
                                                          QString::fromLatin1(QByteArray(16, 's').toBase64()),
                                                          QString::fromLatin1(QByteArray(32, 'k').toBase64())));
        done = done && query.exec() && query.numRowsAffected() > 0; // every seeded account
    }
    QSqlDatabase::removeDatabase(QStringLiteral("slow"));
    return done;
}

} // namespace

void tst_SignIn::initTestCase()
{
    QVERIFY2(m_slow.start(), qPrintable(m_slow.errorString()));
    QVERIFY(m_slow.stop());
    QVERIFY(storeSlowHashes(m_slow.dataDir()));
    QVERIFY2(m_slow.start(), qPrintable(m_slow.errorString()));
}

// Health checks one after another all come back while a single sign-in is still hashing.
void tst_SignIn::hashingHoldsUpNoOtherRequest()
{
    RawHttp pending(m_slow.origin());
    pending.request("POST", "/api/v1/auth/login", {"Content-Type: application/json"},
                    QJsonDocument(loginBody(QStringLiteral("admin"), QStringLiteral("wrong"))).toJson());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(TestHttp::send("GET", m_slow.apiUrl(QStringLiteral("/health"))).status, 200);
    QCOMPARE(pending.nextAnswer(1), QByteArray());
    QCOMPARE(RawHttp::status(pending.nextAnswer(60000)), 401);
}

void tst_SignIn::unknownLoginCostsAsMuchAsAWrongPassword()
{
    // The quicker of two tries each, so a busy machine's pause in one try does not decide it.
    const auto quickest = [this](const QString &login) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (signIn(m_slow, login, QStringLiteral("wrong")).status != 401)
                return qint64(-1);
            best = std::min(best, timer.elapsed());
        }
        return best;
    };
    const qint64 known = quickest(QStringLiteral("admin"));
    const qint64 unknown = quickest(QStringLiteral("nobody"));
    QVERIFY(known >= 0 && unknown >= 0);
    // The server hashes new passwords with 1000 iterations, a two-hundredth of the stored count.
    QVERIFY2(unknown * 4 > known, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(unknown).arg(known)));
}

void tst_SignIn::failedSignInsAreLimited()
{
    DevServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString password = DevServerProcess::demoPassword();

    for (int i = 0; i < 5; ++i)
        QCOMPARE(signIn(server, QStringLiteral("moderator"), QStringLiteral("guess-%1").arg(i)).status, 401);
    const TestHttpReply limited = signIn(server, QStringLiteral("MODERATOR"), QStringLiteral("guess-5"));
    QCOMPARE(limited.status, 429);
    QCOMPARE(limited.header("Retry-After"), QByteArray("1"));
    QVERIFY(limited.json().value("error").toString().startsWith(QStringLiteral("Too many sign-in attempts")));
    // While it waits the right password is refused too, or the refusal would tell it.
    QCOMPARE(signIn(server, QStringLiteral("moderator"), password).status, 429);
    // Other logins are not held up.
    QCOMPARE(signIn(server, QStringLiteral("admin"), password).status, 200);
}

QTEST_GUILESS_MAIN(tst_SignIn)
#include "tst_SignIn.moc"
