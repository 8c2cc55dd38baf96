/*
 * Runs one real server process for the whole class and drives it over HTTP and WebSocket with
 * tokens from separate sign-ins. The tests read the staff directory under several roles, then end
 * sessions in different ways and check which tokens and chat sockets survive. Small helpers reduce
 * a reply to its JSON, its status or one field of an array, so expectations stay short. Because
 * the server is shared, sessions and audit events pile up from test to test, and the tests count
 * relative to what they find or look only at the newest entry.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>

// The staff directory with its permissions, and the account's own sessions and security history.
class tst_StaffAndSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here, with this one once before the
    // others; a slot ending in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void staffDirectory();
    void directoryPermissions_data();
    void directoryPermissions();
    void endingAnotherSessionRevokesItsToken();
    void endingAllOthersKeepsTheCurrentOne();
    void endedSessionLosesItsChatSocket_data();
    void endedSessionLosesItsChatSocket();

private:
    // A chat socket signed in with a token, with what it heard and how it ended.
    struct ChatSocket
    {
        QWebSocket socket;
        // Both spies take the socket's address in their initialisers, so the socket has to be
        // declared first. It is also destroyed last, after the spies watching it.
        QSignalSpy heard{&socket, &QWebSocket::textMessageReceived};
        QSignalSpy closed{&socket, &QWebSocket::disconnected};
    };
    std::unique_ptr<ChatSocket> openChatSocket(const QString &token) const;
    bool allHearAChatChange(const QList<ChatSocket *> &sockets, const QString &author) const;

    // The status is dropped here. A refused request shows up only as missing keys, which the
    // callers read as empty arrays or strings and then fail to match.
    QJsonObject get(const QString &path, const QString &token) const
    {
        return TestHttp::send("GET", m_server.apiUrl(path), token).json();
    }
    int status(const QByteArray &method, const QString &path, const QString &token) const
    {
        return TestHttp::send(method, m_server.apiUrl(path), token).status;
    }
    // Reads one key from each object as text, in array order. A missing key adds an empty string,
    // so the result is as long as the array, and numbers can be compared as strings: a level of
    // 100 gives "100".
    QStringList field(const QJsonArray &array, const QString &name) const
    {
        QStringList result;
        for (const QJsonValue &value : array)
            result.append(value.toObject().value(name).toVariant().toString());
        return result;
    }

    DevServerProcess m_server;
};

void tst_StaffAndSessions::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void tst_StaffAndSessions::staffDirectory()
{
    const QString admin = m_server.signIn("admin");
    const QJsonArray users = get("/staff/users", admin).value("users").toArray();
    QCOMPARE(field(users, "username"), (QStringList{"admin", "builder", "lumen", "moderator"})); // no player
    // Indexing is by the order checked just above: 1 is builder and 0 is admin.
    QCOMPARE(users[1].toObject().value("status"), QJsonValue("suspended"));
    QCOMPARE(users[0].toObject().value("roles").toArray(), QJsonArray{"ADMIN"});

    const QJsonArray roles = get("/staff/roles", admin).value("roles").toArray();
    QCOMPARE(field(roles, "name"), (QStringList{"ADMIN", "MODERATOR", "SUPPORT"}));
    QCOMPARE(field(roles, "level"), (QStringList{"100", "50", "20"}));
    QCOMPARE(roles[2].toObject().value("permissions").toArray(), QJsonArray{"users.read"});

    const QJsonArray events = get("/staff/audit", admin).value("events").toArray();
    QVERIFY(field(events, "action").contains("Suspended builder"));
    // At least one event has to carry an explicit JSON null as its actor. An event without the key
    // would be undefined, which isNull() does not accept.
    QVERIFY(std::any_of(events.begin(), events.end(),
                        [](const QJsonValue &event) { return event.toObject().value("actor").isNull(); }));
}

void tst_StaffAndSessions::directoryPermissions_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("moderator users") << "moderator" << "/staff/users" << 200;
    QTest::newRow("moderator roles") << "moderator" << "/staff/roles" << 200;
    QTest::newRow("moderator audit") << "moderator" << "/staff/audit" << 403;
    QTest::newRow("support users") << "lumen" << "/staff/users" << 200;
    QTest::newRow("support roles") << "lumen" << "/staff/roles" << 403;
}

void tst_StaffAndSessions::directoryPermissions()
{
    QFETCH(QString, login);
    QFETCH(QString, path);
    QFETCH(int, status);
    // The fetched column hides the method of the same name, hence the explicit this.
    QCOMPARE(this->status("GET", path, m_server.signIn(login)), status);
}

void tst_StaffAndSessions::endingAnotherSessionRevokesItsToken()
{
    // Two sign-ins to one account give two sessions with their own tokens, so one can end the
    // other.
    const QString first = m_server.signIn("moderator");
    const QString second = m_server.signIn("moderator");
    const QString stranger = m_server.signIn("lumen");

    const QJsonObject answer = get("/auth/sessions", first);
    const QJsonArray sessions = answer.value("sessions").toArray();
    // A lower bound, since earlier tests may have left moderator sessions on the shared server.
    QVERIFY(sessions.size() >= 2);
    const QString current = answer.value("currentSession").toString();
    QVERIFY(field(sessions, "id").contains(current));
    QCOMPARE(field(sessions, "device_name").first(), QStringLiteral("test kit"));
    // A session's id is learned by asking with its own token, because currentSession describes
    // whoever asks.
    const QString other = get("/auth/sessions", second).value("currentSession").toString();
    QVERIFY(other != current);

    QCOMPARE(status("DELETE", "/auth/sessions/" + other, stranger), 404); // not the stranger's
    // Still accepted after the stranger's attempt, which ties the later 401 to the owner's
    // request.
    QCOMPARE(status("GET", "/staff/access", second), 200);
    QCOMPARE(status("DELETE", "/auth/sessions/" + other, first), 204);
    QCOMPARE(status("GET", "/staff/access", second), 401);
    QCOMPARE(status("GET", "/staff/access", first), 200);
    QVERIFY(!field(get("/auth/sessions", first).value("sessions").toArray(), "id").contains(other));

    const QStringList history = field(get("/auth/audit", first).value("events").toArray(), "action");
    // The newest event comes first, so ending the session has to be at the head of the history.
    QCOMPARE(history.first(), QStringLiteral("Session ended: test kit"));
    QVERIFY(history.contains("Signed in: test kit"));
}

void tst_StaffAndSessions::endingAllOthersKeepsTheCurrentOne()
{
    const QString kept = m_server.signIn("admin");
    const QStringList others{m_server.signIn("admin"), m_server.signIn("admin")};
    // Counted after the three admin sign-ins, including any admin sessions left by earlier tests.
    // With just these three it is 3, and the audit text checked at the end reads "Other sessions
    // ended: 2".
    const int before = int(get("/auth/sessions", kept).value("sessions").toArray().size());
    const QString moderator = m_server.signIn("moderator");
    QCOMPARE(status("DELETE", "/auth/sessions/others", kept), 204);
    for (const QString &token : others)
        QCOMPARE(status("GET", "/auth/me", token), 401);
    QCOMPARE(status("GET", "/auth/me", kept), 200);
    QCOMPARE(status("GET", "/auth/me", moderator), 200); // other accounts are untouched
    QCOMPARE(get("/auth/sessions", kept).value("sessions").toArray().size(), 1);
    QCOMPARE(get("/auth/audit", kept).value("events").toArray().first().toObject().value("action"),
             QJsonValue(QStringLiteral("Other sessions ended: %1").arg(before - 1)));
}

std::unique_ptr<tst_StaffAndSessions::ChatSocket> tst_StaffAndSessions::openChatSocket(const QString &token) const
{
    auto chat = std::make_unique<ChatSocket>();
    // The spy has to exist before open() is called, and its wait() runs the event loop that lets
    // the connection proceed. No connection within the timeout gives a null pointer.
    QSignalSpy opened(&chat->socket, &QWebSocket::connected);
    const QString origin = m_server.origin();
    chat->socket.open(QUrl(QString(origin).replace(QStringLiteral("http:"), QStringLiteral("ws:")) + QStringLiteral("/ws")));
    if (!opened.wait(TestHttp::TimeoutMs))
        return nullptr;
    // The token goes out as the first message and no answer is awaited, so a returned socket is
    // connected but not yet known to be signed in.
    chat->socket.sendTextMessage(QStringLiteral("{\"token\":\"%1\"}").arg(token));
    return chat;
}

// A socket and a post travel apart, so the change is made again until every socket has
// heard one: then each of them is known to be authorised.
bool tst_StaffAndSessions::allHearAChatChange(const QList<ChatSocket *> &sockets, const QString &author) const
{
    // Taken once, before the first attempt, so a message that arrives late from an earlier post
    // still counts. Entry i belongs to sockets[i].
    QList<qsizetype> before;
    for (const ChatSocket *chat : sockets)
        before.append(chat->heard.count());
    const auto allHeard = [&] {
        for (qsizetype i = 0; i < sockets.size(); ++i) {
            if (sockets[i]->heard.count() == before[i])
                return false;
        }
        return true;
    };
    // At most 20 posts with up to 250 ms of waiting each, about 5 seconds in all. The wait handles
    // events and returns as soon as each socket has heard something.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QJsonObject message{{"action", "send"}, {"channel", "team"}, {"text", "Still here?"}};
        if (TestHttp::send("POST", m_server.apiUrl("/communication"), author, message).status != 201)
            return false;
        if (QTest::qWaitFor(allHeard, 250))
            return true;
    }
    return false;
}

void tst_StaffAndSessions::endedSessionLosesItsChatSocket_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ended from another session") << "one";
    QTest::newRow("all others ended") << "others";
    QTest::newRow("signed out") << "sign-out";
}

void tst_StaffAndSessions::endedSessionLosesItsChatSocket()
{
    QFETCH(QString, how);
    const QString kept = m_server.signIn("admin");
    const QString ended = m_server.signIn("admin");
    const std::unique_ptr<ChatSocket> keptChat = openChatSocket(kept);
    const std::unique_ptr<ChatSocket> endedChat = openChatSocket(ended);
    QVERIFY(keptChat && endedChat);
    // Both sockets must be proven live before the session ends; otherwise the close seen later
    // could come from a socket that was never admitted. The kept session posts because its token
    // stays valid in each row.
    QVERIFY(allHearAChatChange({keptChat.get(), endedChat.get()}, kept));

    if (how == "one") {
        const QString id = get("/auth/sessions", ended).value("currentSession").toString();
        QCOMPARE(status("DELETE", "/auth/sessions/" + id, kept), 204);
    } else if (how == "others") {
        QCOMPARE(status("DELETE", "/auth/sessions/others", kept), 204);
    } else {
        // The one case where the session ends itself, using its own token.
        QCOMPARE(status("POST", "/auth/logout", ended), 204);
    }

    // The close may already have come in while the request above was waited for.
    QTRY_COMPARE_WITH_TIMEOUT(endedChat->closed.count(), 1, TestHttp::TimeoutMs);
    QCOMPARE(endedChat->socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(endedChat->socket.closeReason(), QStringLiteral("Session ended"));
    QCOMPARE(status("GET", "/staff/access", ended), 401);
    // The account's other session keeps its socket, and the socket keeps hearing.
    QVERIFY(allHearAChatChange({keptChat.get()}, kept));
    QCOMPARE(keptChat->closed.count(), 0);
}

QTEST_GUILESS_MAIN(tst_StaffAndSessions)
#include "tst_StaffAndSessions.moc"
