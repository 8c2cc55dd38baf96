/*
 * Runs two signed-in accounts, and one bare socket, against a real development server that is
 * started once for the class. The first test follows a message from one account to the other and a
 * reply back, with time limits that tell a realtime push from a poll. The second shows what
 * happens to a socket with a bad token. The first test must see both sockets connected before it
 * sends, or its timing would prove nothing.
 */
#include "ChatChannel.h"
#include "Notices.h"
#include "SignedInClient.h"

#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>

namespace {

// Looks for the exact text among the messages the channel holds now. The waits call it again and
// again until the message has arrived.
bool holds(const ChatChannel &channel, const QString &text)
{
    for (const ChatMessage &message : channel.messages()) {
        if (message.text == text)
            return true;
    }
    return false;
}

} // namespace

// Two staff members against one real server: what one writes reaches the other through
// the realtime socket, well before the next poll.
class ChatIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void messageReachesTheOtherAccountBeforeThePoll()
    {
        SignedInClient admin(m_server, QStringLiteral("admin"));
        SignedInClient moderator(m_server, QStringLiteral("moderator"));
        QVERIFY(admin.signedIn && moderator.signedIn);
        ChatChannel writer(admin.context, QStringLiteral("team"));
        ChatChannel reader(moderator.context, QStringLiteral("team"));
        QVERIFY(QTest::qWaitFor([&] { return writer.status() == ChatChannel::Status::Live
                                             && reader.status() == ChatChannel::Status::Live; }, 10000));
        // The rights differ by account: in this channel the account named moderator may take part
        // but not moderate.
        QVERIFY(writer.mayModerate());
        QVERIFY(!reader.mayModerate());
        QVERIFY(reader.mayInteract());
        QVERIFY(reader.messages().size() >= 200);
        // The reader's socket has given its token once the server logged the upgrade and a
        // moment passed; until then a push could go unheard.
        QVERIFY(QTest::qWaitFor([&] { return m_server.standardError().count(QLatin1String("GET /ws upgrade")) >= 2; }, 10000));
        QTest::qWait(300);

        QElapsedTimer timer;
        timer.start();
        writer.setDraft(QStringLiteral("Restarting Survival in five"));
        writer.send();
        // The limit is two seconds shorter than a poll period, so that a message brought only by a
        // regular poll tends to miss it.
        QVERIFY(QTest::qWaitFor([&] { return holds(reader, QStringLiteral("Restarting Survival in five")); },
                                ChatChannel::PollMs - 2000));
        QVERIFY2(timer.elapsed() < ChatChannel::PollMs, qPrintable(QString::number(timer.elapsed())));
        // The reader can have the message before the writer has its own answer, so the writer is
        // waited for separately.
        QVERIFY(QTest::qWaitFor([&] { return writer.draft().isEmpty() && !writer.isSending(); }, 5000));

        // The reply raises a notice for the writer.
        Notices notices(admin.context);
        QVERIFY(QTest::qWaitFor([&] { return !notices.notices().isEmpty(); }, 10000));
        // The demo data already holds notices, so the test compares with this count and not with a
        // fixed number: 3 unread would have to become 4.
        const int unread = notices.unreadCount();
        reader.reply(writer.messages().last().key());
        reader.setDraft(QStringLiteral("Ok"));
        reader.send();
        QVERIFY(QTest::qWaitFor([&] { return holds(writer, QStringLiteral("Ok")); }, 5000));
        notices.openDialog();
        // The count has to go up although the dialog is open, so opening it must not mark the new
        // notice as read.
        QVERIFY(QTest::qWaitFor([&] { return notices.unreadCount() == unread + 1; }, 5000));
    }

    void badTokenSocketIsClosed()
    {
        QWebSocket socket;
        // Both spies exist before the socket opens, so neither signal can be missed.
        QSignalSpy opened(&socket, &QWebSocket::connected);
        QSignalSpy closed(&socket, &QWebSocket::disconnected);
        socket.open(QUrl(m_server.origin().replace(QStringLiteral("http:"), QStringLiteral("ws:")) + QStringLiteral("/ws")));
        // The connection itself succeeds without a token. The server judges the token only when it
        // arrives as a message, so the close comes after that.
        QVERIFY(opened.wait(10000));
        socket.sendTextMessage(QStringLiteral(R"({"token":"expired-or-made-up"})"));
        QVERIFY(closed.wait(10000));
    }

private:
    DevServerProcess m_server;
};

QTEST_GUILESS_MAIN(ChatIntegrationTest)
#include "tst_ChatIntegration.moc"
