#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QWebSocket>

// /communication and the chat socket against the real server: the seeded channels, the
// rights of each demo account, the refusals, the chat's changes with the notices they
// raise, and the socket that tells clients to reload.
class tst_Communication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void seededChannels_data();
    void seededChannels();
    void rightsPerAccount_data();
    void rightsPerAccount();
    void refusals_data();
    void refusals();
    void avatarsAreJpeg();
    void replyHeartAndModeration();
    void noticesMarkAllRead();
    void socketHearsOtherAccountsChanges();
    void socketWithoutValidTokenIsClosed_data();
    void socketWithoutValidTokenIsClosed();

private:
    QJsonObject channel(const QString &account, const QString &name) const;
    TestHttpReply post(const QString &account, const QJsonObject &body) const;
    QJsonArray notices(const QString &account) const;

    DevServerProcess m_server;
    QHash<QString, QString> m_tokens;
};

namespace {

constexpr int WaitMs = 10000;

QJsonObject byId(const QJsonArray &messages, const QJsonValue &id)
{
    for (const QJsonValue &message : messages) {
        if (message[QLatin1String("id")] == id)
            return message.toObject();
    }
    return {};
}

} // namespace

void tst_Communication::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString account : {"admin", "moderator", "player"}) {
        m_tokens.insert(account, m_server.signIn(account));
        QVERIFY(!m_tokens.value(account).isEmpty());
    }
}

QJsonObject tst_Communication::channel(const QString &account, const QString &name) const
{
    const TestHttpReply reply = TestHttp::send(
        "GET", m_server.apiUrl(QStringLiteral("/communication?channel=") + name), m_tokens.value(account));
    return reply.status == 200 ? reply.json() : QJsonObject();
}

TestHttpReply tst_Communication::post(const QString &account, const QJsonObject &body) const
{
    return TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/communication")), m_tokens.value(account), body);
}

QJsonArray tst_Communication::notices(const QString &account) const
{
    return TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/communication?notices=1")), m_tokens.value(account))
        .json()
        .value(QLatin1String("notices"))
        .toArray();
}

void tst_Communication::seededChannels_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("team") << "team";
    QTest::newRow("public") << "public";
}

// Days of messages, oldest first, with everything a channel can show.
void tst_Communication::seededChannels()
{
    QFETCH(QString, name);
    const QJsonArray messages = channel(QStringLiteral("admin"), name).value(name).toArray();
    QVERIFY2(messages.size() >= 200, qPrintable(QString::number(messages.size())));
    int replies = 0, unavailable = 0, hidden = 0, hearted = 0, pictured = 0, plain = 0;
    QString previous;
    QSet<QString> days;
    for (const QJsonValue &value : messages) {
        const QJsonObject message = value.toObject();
        const QString time = message.value(QLatin1String("time")).toString();
        QVERIFY2(time >= previous, qPrintable(time));
        previous = time;
        days.insert(time.left(10));
        QVERIFY(message.value(QLatin1String("id")).isDouble());
        QVERIFY(!message.value(QLatin1String("author")).toString().isEmpty());
        replies += message.contains(QLatin1String("reply"));
        unavailable += message.value(QLatin1String("replyUnavailable")).toBool();
        hidden += message.value(QLatin1String("hidden")).toBool();
        hearted += message.value(QLatin1String("hearts")).toInt() > 0;
        (message.contains(QLatin1String("avatarId")) ? pictured : plain)++;
        if (message.contains(QLatin1String("reply")))
            QVERIFY(!byId(messages, message[QLatin1String("reply")][QLatin1String("id")]).isEmpty());
    }
    QVERIFY(days.size() >= 5);
    QVERIFY(replies > 5);
    QVERIFY(hidden > 3);
    QVERIFY(hearted > 10);
    QVERIFY(pictured > 10 && plain > 10);
    Q_UNUSED(unavailable); // depends on where the seed put its hidden messages
}

void tst_Communication::rightsPerAccount_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("moderate");
    QTest::addColumn<bool>("interactions");
    QTest::newRow("administrator") << "admin" << true << true;
    QTest::newRow("moderator") << "moderator" << false << true;
}

void tst_Communication::rightsPerAccount()
{
    QFETCH(QString, account);
    QFETCH(bool, moderate);
    QFETCH(bool, interactions);
    for (const QString name : {"team", "public"}) {
        const QJsonObject snapshot = channel(account, name);
        QCOMPARE(snapshot.value(QLatin1String("moderate")), QJsonValue(moderate));
        QCOMPARE(snapshot.value(QLatin1String("interactions")), QJsonValue(interactions));
    }
}

void tst_Communication::refusals_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const QString chat = QStringLiteral("/communication");
    QTest::newRow("unknown channel") << "admin" << QByteArray("GET") << "/communication?channel=staff" << QJsonObject()
                                     << 400 << "Unknown channel";
    QTest::newRow("send to no channel") << "admin" << QByteArray("POST") << chat
                                        << QJsonObject{{"action", "send"}, {"text", "hi"}} << 400 << "Unknown channel";
    QTest::newRow("blank text") << "admin" << QByteArray("POST") << chat
                                << QJsonObject{{"action", "send"}, {"channel", "team"}, {"text", " \n "}} << 400
                                << "Missing field: text";
    QTest::newRow("text too long") << "admin" << QByteArray("POST") << chat
                                   << QJsonObject{{"action", "send"}, {"channel", "team"}, {"text", QString(501, 'x')}}
                                   << 400 << "The text is longer than 500 characters";
    QTest::newRow("reply to nothing")
        << "admin" << QByteArray("POST") << chat
        << QJsonObject{{"action", "send"}, {"channel", "team"}, {"text", "hi"}, {"replyTo", 999999}} << 404
        << "The original message is no longer available";
    QTest::newRow("reply across channels")
        << "admin" << QByteArray("POST") << chat
        << QJsonObject{{"action", "send"}, {"channel", "public"}, {"text", "hi"}, {"replyTo", 1}} << 404
        << "The original message is no longer available";
    QTest::newRow("heart on nothing") << "admin" << QByteArray("POST") << chat
                                      << QJsonObject{{"action", "heart"}, {"channel", "team"}, {"id", 999999}, {"active", true}}
                                      << 404 << "Message not found";
    QTest::newRow("heart without state") << "admin" << QByteArray("POST") << chat
                                         << QJsonObject{{"action", "heart"}, {"channel", "team"}, {"id", 1}} << 400
                                         << "Missing field: active";
    QTest::newRow("moderator may not moderate")
        << "moderator" << QByteArray("POST") << chat
        << QJsonObject{{"action", "moderate"}, {"channel", "team"}, {"id", 1}, {"hidden", true}, {"text", "spam"}} << 403
        << "Moderation is not allowed for this account";
    QTest::newRow("moderation without reason")
        << "admin" << QByteArray("POST") << chat
        << QJsonObject{{"action", "moderate"}, {"channel", "team"}, {"id", 1}, {"hidden", true}, {"text", " "}} << 400
        << "Missing field: text";
    QTest::newRow("unknown action") << "admin" << QByteArray("POST") << chat << QJsonObject{{"action", "shout"}} << 400
                                    << "Unknown action";
    QTest::newRow("unknown avatar") << "admin" << QByteArray("GET") << "/communication/avatar/nobody" << QJsonObject()
                                    << 404 << "Avatar not found";
    QTest::newRow("player reads") << "player" << QByteArray("GET") << "/communication?channel=team" << QJsonObject()
                                  << 403 << "Staff only";
    QTest::newRow("player writes") << "player" << QByteArray("POST") << chat
                                   << QJsonObject{{"action", "send"}, {"channel", "team"}, {"text", "hi"}} << 403
                                   << "Staff only";
}

void tst_Communication::refusals()
{
    QFETCH(QString, account);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    const TestHttpReply reply = body.isEmpty()
        ? TestHttp::send(method, m_server.apiUrl(path), m_tokens.value(account))
        : TestHttp::send(method, m_server.apiUrl(path), m_tokens.value(account), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value(QLatin1String("error")).toString(), error);
}

void tst_Communication::avatarsAreJpeg()
{
    const QJsonArray messages = channel(QStringLiteral("moderator"), QStringLiteral("public")).value("public").toArray();
    QSet<QString> ids;
    for (const QJsonValue &message : messages)
        ids.insert(message[QLatin1String("avatarId")].toString());
    ids.remove(QString());
    QVERIFY(ids.size() >= 3);
    for (const QString &id : std::as_const(ids)) {
        const TestHttpReply reply =
            TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/communication/avatar/") + id), m_tokens.value("moderator"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("Content-Type"), QByteArray("image/jpeg"));
        QVERIFY(reply.body.startsWith("\xFF\xD8\xFF"));
    }
}

// The moderator answers the administrator, who hears of it, hearts the answer and then
// hides the message answered: the reply then no longer quotes it.
void tst_Communication::replyHeartAndModeration()
{
    const QString team = QStringLiteral("team");
    QVERIFY(post("admin", {{"action", "send"}, {"channel", team}, {"text", "  Who takes the Survival ticket?  "}}).status
            == 201);
    QJsonArray messages = channel("moderator", team).value(team).toArray();
    const QJsonObject question = messages.last().toObject();
    QCOMPARE(question.value("text").toString(), QStringLiteral("Who takes the Survival ticket?"));
    QCOMPARE(question.value("author").toString(), QStringLiteral("admin"));
    QCOMPARE(question.value("own").toBool(), false);
    const qsizetype unreadBefore = notices("admin").size();

    QCOMPARE(post("moderator", {{"action", "send"}, {"channel", team}, {"text", "Me"}, {"replyTo", question.value("id")}})
                 .status,
             201);
    const QJsonObject answer = channel("moderator", team).value(team).toArray().last().toObject();
    QCOMPARE(answer.value("own").toBool(), true);
    QCOMPARE(answer.value("reply").toObject(),
             (QJsonObject{{"id", question.value("id")}, {"author", "admin"}, {"text", "Who takes the Survival ticket?"}}));
    const QJsonArray adminNotices = notices("admin");
    QCOMPARE(adminNotices.size(), unreadBefore + 1);
    QCOMPARE(adminNotices.first()[QLatin1String("text")].toString(),
             QStringLiteral("moderator replied to you in Team chat:\n“Me”"));
    QCOMPARE(adminNotices.first()[QLatin1String("read")].toBool(), false);

    for (const bool active : {true, false, true}) {
        QCOMPARE(post("admin", {{"action", "heart"}, {"channel", team}, {"id", answer.value("id")}, {"active", active}})
                     .status,
                 204);
    }
    const QJsonObject hearted = byId(channel("admin", team).value(team).toArray(), answer.value("id"));
    QCOMPARE(hearted.value("hearted").toBool(), true);
    QCOMPARE(hearted.value("hearts").toInt(), 1);
    QCOMPARE(byId(channel("moderator", team).value(team).toArray(), answer.value("id")).value("hearted").toBool(), false);

    QCOMPARE(post("admin", {{"action", "moderate"}, {"channel", team}, {"id", question.value("id")}, {"hidden", true},
                            {"text", " Off topic "}})
                 .status,
             204);
    messages = channel("moderator", team).value(team).toArray();
    QCOMPARE(byId(messages, question.value("id")).value("hidden").toBool(), true);
    const QJsonObject orphan = byId(messages, answer.value("id"));
    QVERIFY(!orphan.contains("reply"));
    QCOMPARE(orphan.value("replyUnavailable").toBool(), true);
    QCOMPARE(post("moderator", {{"action", "send"}, {"channel", team}, {"text", "?"}, {"replyTo", question.value("id")}})
                 .status,
             404);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(m_server.dataDir() + QStringLiteral("/keldrown.sqlite"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT m.hidden, m.reason, a.username FROM chat_moderation m"
                                     " JOIN accounts a ON a.id = m.moderator_id WHERE m.message_id = :id"));
        query.bindValue(QStringLiteral(":id"), question.value("id").toInteger());
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toBool(), true);
        QCOMPARE(query.value(1).toString(), QStringLiteral("Off topic"));
        QCOMPARE(query.value(2).toString(), QStringLiteral("admin"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
}

void tst_Communication::noticesMarkAllRead()
{
    const auto unread = [this](const QString &account) {
        int count = 0;
        for (const QJsonValue &notice : notices(account))
            count += !notice[QLatin1String("read")].toBool();
        return count;
    };
    QVERIFY(unread("moderator") > 0);
    const qsizetype adminUnread = unread("admin");
    QCOMPARE(post("moderator", {{"action", "read"}}).status, 200);
    QCOMPARE(unread("moderator"), 0);
    QVERIFY(!notices("moderator").isEmpty());
    QCOMPARE(unread("admin"), adminUnread);
}

void tst_Communication::socketHearsOtherAccountsChanges()
{
    const QUrl url(m_server.origin().replace(QStringLiteral("http:"), QStringLiteral("ws:")) + QStringLiteral("/ws"));
    QWebSocket listener;
    QSignalSpy opened(&listener, &QWebSocket::connected);
    QSignalSpy heard(&listener, &QWebSocket::textMessageReceived);
    QSignalSpy closed(&listener, &QWebSocket::disconnected);
    listener.open(url);
    QVERIFY(opened.wait(WaitMs));
    listener.sendTextMessage(QStringLiteral("{\"token\":\"%1\"}").arg(m_tokens.value("moderator")));
    // The socket and the post travel apart: until the server has taken the token, a change
    // goes unheard, so the change is made again until it is heard.
    for (int attempt = 0; attempt < 20 && heard.isEmpty(); ++attempt) {
        QCOMPARE(post("admin", {{"action", "send"}, {"channel", "public"}, {"text", "Event starts now"}}).status, 201);
        heard.wait(250);
    }
    QVERIFY(!heard.isEmpty());
    QCOMPARE(closed.count(), 0);
}

void tst_Communication::socketWithoutValidTokenIsClosed_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown token") << "{\"token\":\"not-a-token\"}";
    QTest::newRow("no token member") << "{\"hello\":1}";
    QTest::newRow("not JSON") << "token";
    QTest::newRow("non-staff account") << "player";
}

void tst_Communication::socketWithoutValidTokenIsClosed()
{
    QFETCH(QString, message);
    if (message == QLatin1String("player"))
        message = QStringLiteral("{\"token\":\"%1\"}").arg(m_tokens.value("player"));
    const QUrl url(m_server.origin().replace(QStringLiteral("http:"), QStringLiteral("ws:")) + QStringLiteral("/ws"));
    QWebSocket socket;
    QSignalSpy opened(&socket, &QWebSocket::connected);
    QSignalSpy closed(&socket, &QWebSocket::disconnected);
    QSignalSpy heard(&socket, &QWebSocket::textMessageReceived);
    socket.open(url);
    QVERIFY(opened.wait(WaitMs));
    socket.sendTextMessage(message);
    QVERIFY(closed.wait(WaitMs));
    QCOMPARE(socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(heard.count(), 0);
}

QTEST_GUILESS_MAIN(tst_Communication)
#include "tst_Communication.moc"
