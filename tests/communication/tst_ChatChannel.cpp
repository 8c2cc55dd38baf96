/*
 * Drives a chat channel without any widgets, through a scripted transport, scripted sockets and a
 * clock that moves only when told. A test makes the fixture, creates a channel on its context,
 * answers the first snapshot request and then compares the channel's public state with the
 * requests it sent. Later polls, reconnects and highlight ends come from advancing the clock, so
 * exact millisecond limits can be checked. Most actions follow one path: the user's call sends a
 * post, the answer to it starts a new snapshot request, and the answer to that settles the state.
 */
#include "ChatAvatars.h"
#include "ChatText.h"
#include "ChatFixture.h"

#include <QtTest>


namespace {

QJsonArray messages(std::initializer_list<int> ids)
{
    QJsonArray result;
    for (int id : ids)
        result.append(ChatFixture::message(id));
    return result;
}

// A copy: rows() gives a new list each time.
ChatRow rowOf(const QList<ChatRow> &rows, int id)
{
    for (const ChatRow &row : rows) {
        if (row.message.id == QJsonValue(id))
            return row;
    }
    // An id that is not in the list gives a default row, not a failure.
    return {};
}

// The channel's methods take messages by key, not by number, so ids go through the same conversion
// as loaded ones.
QString key(int id)
{
    return ChatMessage::keyOf(QJsonValue(id));
}

} // namespace

// Tests that need a channel build their own fixture first and the channel after it, so the channel
// is destroyed before the context it was given. A slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row.
class ChatChannelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsLoadingThenLiveOrOffline()
    {
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        QCOMPARE(channel.status(), ChatChannel::Status::Loading);
        // The constructor has already sent this request; the clock has not moved yet.
        ScriptedCall *first = f.snapshotCall();
        QVERIFY(first);
        QCOMPARE(first->request.url.query(), QStringLiteral("channel=team"));
        QCOMPARE(first->header("Authorization"), QByteArray("Bearer tok"));
        f.load({});
        QCOMPARE(channel.status(), ChatChannel::Status::Live);
        QVERIFY(channel.messages().isEmpty());

        // The next request comes with the poll, and a failed one does not stop the polling: after
        // the 500 and after the unreadable answer another advance by PollMs finds a new request
        // each time.
        f.clock.advance(ChatChannel::PollMs);
        f.snapshotCall()->reply(500);
        QCOMPARE(channel.status(), ChatChannel::Status::Offline);
        f.clock.advance(ChatChannel::PollMs);
        f.snapshotCall()->reply(200, R"({"moderate":true})"); // no array for the channel: unreadable
        QCOMPARE(channel.status(), ChatChannel::Status::Offline);
        f.clock.advance(ChatChannel::PollMs);
        // One good answer is enough to leave Offline, and both permissions are taken from that
        // answer.
        f.load(messages({1, 2}), false, true);
        QCOMPARE(channel.status(), ChatChannel::Status::Live);
        QCOMPARE(channel.messages().size(), 2);
        QVERIFY(!channel.mayModerate());
        QVERIFY(channel.mayInteract());
    }

    // A push while a load runs starts nothing; the user's own send still shows at once,
    // because its refresh replaces the load in flight.
    void pushesAndForcedRefresh()
    {
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        ScriptedSocket *socket = f.sockets.live();
        QVERIFY(socket);
        QCOMPARE(socket->url.toString(), QStringLiteral("wss://api.velmora.example/ws"));
        socket->accept();
        QCOMPARE(socket->sent, QStringList{QStringLiteral(R"({"token":"tok"})")});

        // The first load is still unanswered, so the push leaves the count at 1.
        socket->push();
        QCOMPARE(f.snapshotRequests(), 1);
        ScriptedCall *ordinary = f.snapshotCall();
        channel.setDraft(QStringLiteral("hello"));
        channel.send();
        // The 201 starts the refresh at once. It aborts the ordinary load and sends a request of
        // its own, which makes two in the record.
        f.postCall(QStringLiteral("send"))->reply(201);
        QVERIFY(ordinary->aborted);
        QCOMPARE(f.snapshotRequests(), 2);
        QVERIFY(channel.isSending()); // until its refresh is in
        f.load(messages({1}));
        QVERIFY(!channel.isSending());

        // With no load running, the same push does send a request, the third.
        socket->push();
        QCOMPARE(f.snapshotRequests(), 3);
        f.load(messages({1, 2}));
        QCOMPARE(channel.messages().size(), 2);
    }

    // The socket comes back 2500 ms after every close, without end, while polling goes on.
    void socketReconnectsWithoutLimit()
    {
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        f.load({});
        // Each round starts with as many sockets opened as its number. After the drop nothing
        // happens for 2499 ms, and the last millisecond opens the next one, so a wait that grew
        // from round to round would fail here.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            QCOMPARE(f.sockets.openedCount(), attempt);
            f.sockets.live()->drop();
            QCOMPARE(f.sockets.live(), nullptr);
            f.clock.advance(ChatChannel::ReconnectMs - 1);
            QCOMPARE(f.sockets.openedCount(), attempt);
            f.clock.advance(1);
        }
        QCOMPARE(f.snapshotRequests(), 2); // 12500 ms: one poll besides the first load
        // The poll's request is still unanswered and the socket was dropped five times; neither
        // changes the status set by the last answer.
        QCOMPARE(channel.status(), ChatChannel::Status::Live);
    }

    // The channel lives on the heap so that it can be destroyed while the fixture is still there
    // to look at what it left behind.
    void goingAwayClosesEverything()
    {
        ChatFixture f;
        auto channel = std::make_unique<ChatChannel>(f.context, QStringLiteral("team"));
        ScriptedCall *load = f.snapshotCall();
        // Dropping the socket first leaves a reconnect due as well as a load in flight, so
        // destruction has to end both.
        f.sockets.live()->drop();
        channel.reset();
        QVERIFY(load->aborted);
        // Well past the reconnect at 2500 ms and the next poll: a timer that outlived the channel
        // would raise one of the counts from 1.
        f.clock.advance(60000);
        QCOMPARE(f.sockets.openedCount(), 1);
        QCOMPARE(f.sockets.aliveCount(), 0);
        QCOMPARE(f.snapshotRequests(), 1);
    }

    // Text typed while the send runs stays; an untouched draft is emptied.
    void sendKeepsTextTypedMeanwhile_data()
    {
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<QString>("draftAfter");
        QTest::newRow("untouched") << QString() << QString();
        QTest::newRow("typed on") << QStringLiteral("  hi there and more") << QStringLiteral("  hi there and more");
    }

    // The draft is trimmed for the request only. The reply target goes out as the message's id,
    // the number 1, not as its key.
    void sendKeepsTextTypedMeanwhile()
    {
        QFETCH(QString, typedMeanwhile);
        QFETCH(QString, draftAfter);
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        f.load(messages({1}));
        channel.setDraft(QStringLiteral("  hi there \n"));
        channel.reply(key(1));
        channel.send();
        channel.send(); // refused while the first runs
        ScriptedCall *send = f.postCall(QStringLiteral("send"));
        QCOMPARE(ChatFixture::body(*send),
                 (QJsonObject{{"action", "send"}, {"channel", "team"}, {"text", "hi there"}, {"replyTo", 1}}));
        QCOMPARE(send->header("Content-Type"), QByteArray("application/json"));
        // The snapshot was answered before, so a second send would make this 2.
        QCOMPARE(f.transport.pendingCount(), 1); // one send
        // An empty column means nobody typed: the draft is still the text that was sent, and only
        // then may it be emptied.
        if (!typedMeanwhile.isEmpty())
            channel.setDraft(typedMeanwhile);
        send->reply(201);
        QCOMPARE(channel.draft(), draftAfter);
        QVERIFY(!channel.replyTarget());
    }

    // A 404 blames the original message only if the send was a reply. The same status without one
    // gets the general text, as do a 500 and an unreachable server.
    void sendFailures_data()
    {
        QTest::addColumn<bool>("replying");
        QTest::addColumn<int>("status"); // 0: unreachable
        QTest::addColumn<QString>("error");
        QTest::newRow("original gone") << true << 404 << "Original message unavailable";
        QTest::newRow("404 without a reply") << false << 404 << "Message could not be sent.";
        QTest::newRow("server error") << true << 500 << "Message could not be sent.";
        QTest::newRow("unreachable") << true << 0 << "Message could not be sent.";
    }

    void sendFailures()
    {
        QFETCH(bool, replying);
        QFETCH(int, status);
        QFETCH(QString, error);
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        f.load(messages({1}));
        channel.setDraft(QStringLiteral("hi"));
        if (replying)
            channel.reply(key(1));
        channel.send();
        ScriptedCall *send = f.postCall(QStringLiteral("send"));
        // Zero is no HTTP status; it selects the call that fails without an answer.
        status ? send->reply(status) : send->unreachable();
        QCOMPARE(channel.errorText(), error);
        QCOMPARE(channel.composerError(), error);
        // Draft and reply target both outlive the failure, so the user can send again without
        // typing anything anew.
        QCOMPARE(channel.draft(), QStringLiteral("hi"));
        QCOMPARE(channel.replyTarget().has_value(), replying);
        QVERIFY(!channel.isSending());
        QCOMPARE(f.snapshotRequests(), 1); // no refresh after a failure
    }

    void whatMayBeSent()
    {
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        // The last argument switches interactions off, which matters only for the reply further
        // down.
        f.load(messages({1}), true, false);
        channel.setDraft(QStringLiteral(" \n\t "));
        QVERIFY(!channel.canSend());
        // The check is in send() too, not just in canSend(): blank text produces no request.
        channel.send();
        QVERIFY(!f.postCall(QStringLiteral("send")));
        QVERIFY(channel.setDraft(QString(ChatChannel::MaxTextLength, QLatin1Char('x'))));
        // The limit itself is allowed and one character more makes setDraft() return false, with
        // the draft left at MaxTextLength.
        QVERIFY(!channel.setDraft(QString(ChatChannel::MaxTextLength + 1, QLatin1Char('x'))));
        QCOMPARE(channel.draft().size(), ChatChannel::MaxTextLength);
        QVERIFY(channel.canSend());
        channel.reply(key(1)); // without interactions, a reply cannot go out
        QVERIFY(!channel.canSend());
        channel.cancelReply();
        QVERIFY(channel.canSend());
    }

    // The heart moves by one at once and is busy until its request and refresh end;
    // a refused one comes back to the loaded state with the error.
    void heartIsOptimistic_data()
    {
        QTest::addColumn<int>("status"); // 0: unreachable
        QTest::addColumn<QString>("error");
        QTest::newRow("saved") << 204 << QString();
        QTest::newRow("refused") << 500 << "Reaction could not be saved.";
        QTest::newRow("unreachable") << 0 << "Reaction could not be saved.";
    }

    void heartIsOptimistic()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        // Message 1 starts with the user's heart and a count of 1, so the first heart() takes it
        // back and asks for active false.
        QJsonObject hearted = ChatFixture::message(1);
        hearted["hearted"] = true;
        hearted["hearts"] = 1;
        f.load({hearted, ChatFixture::message(2)});

        channel.heart(key(1));
        // While busy, a second call neither toggles the heart back to 1 nor posts again; the count
        // of one waiting call below proves the latter.
        channel.heart(key(1)); // busy
        ChatRow row = rowOf(channel.rows(), 1);
        QVERIFY(!row.hearted);
        QCOMPARE(row.hearts, 0);
        QVERIFY(row.heartBusy);
        ScriptedCall *heart = f.postCall(QStringLiteral("heart"));
        QCOMPARE(ChatFixture::body(*heart),
                 (QJsonObject{{"action", "heart"}, {"channel", "team"}, {"id", 1}, {"active", false}}));
        QCOMPARE(f.transport.pendingCount(), 1);

        status ? heart->reply(status) : heart->unreachable();
        QCOMPARE(channel.errorText(), error);
        // An answer of either kind, 204 or 500, is followed by a refresh that keeps the row busy.
        // An unreachable server gives the row free at once, so there is no snapshot to answer in
        // that case.
        if (status) {
            QVERIFY(rowOf(channel.rows(), 1).heartBusy); // until the refresh is in
            QJsonObject loaded = ChatFixture::message(1);
            // The scripted server agrees with its own answer: after 204 the heart is gone, after
            // 500 it is still there.
            loaded["hearted"] = status == 204 ? false : true;
            loaded["hearts"] = status == 204 ? 0 : 1;
            f.load({loaded, ChatFixture::message(2)});
        }
        // The earlier row is a copy and does not follow the channel, so it is fetched again.
        row = rowOf(channel.rows(), 1);
        QVERIFY(!row.heartBusy);
        QCOMPARE(row.hearted, status != 204); // saved: taken back; else as loaded before
        QCOMPARE(row.hearts, status == 204 ? 0 : 1);

        // Giving one where there was none counts up.
        channel.heart(key(2));
        QCOMPARE(rowOf(channel.rows(), 2).hearts, 1);
        QVERIFY(rowOf(channel.rows(), 2).hearted);
    }

    void moderation()
    {
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        f.load(messages({1}));
        channel.openModeration(key(1));
        QVERIFY(channel.moderationTarget());
        // An empty reason blocks the submission.
        QVERIFY(!channel.canSubmitModeration());
        channel.setModerationReason(QStringLiteral("  spam  "));
        channel.submitModeration();
        channel.closeModeration(); // Escape while it runs
        QVERIFY(channel.moderationTarget());
        // The reason is filled in by now; what blocks a second submission is the request in
        // flight.
        QVERIFY(!channel.canSubmitModeration());
        ScriptedCall *moderate = f.postCall(QStringLiteral("moderate"));
        // The reason is trimmed in the request, while the field keeps its spaces for another try,
        // as the check after the failure shows.
        QCOMPARE(ChatFixture::body(*moderate),
                 (QJsonObject{{"action", "moderate"}, {"channel", "team"}, {"id", 1}, {"hidden", true}, {"text", "spam"}}));
        moderate->reply(500);
        QCOMPARE(channel.moderationError(), QStringLiteral("Chat moderation failed."));
        QCOMPARE(channel.composerError(), QString()); // shown in the dialog only
        QVERIFY(channel.moderationTarget());
        QCOMPARE(channel.moderationReason(), QStringLiteral("  spam  "));

        QSignalSpy closed(&channel, &ChatChannel::moderationClosed);
        channel.submitModeration();
        // The old error goes as soon as the next attempt starts, before its answer.
        QCOMPARE(channel.moderationError(), QString());
        f.postCall(QStringLiteral("moderate"))->reply(204);
        QVERIFY(!channel.moderationTarget());
        QCOMPARE(closed.count(), 1);
        // The first load plus one refresh after the 204; the failed attempt caused none.
        QCOMPARE(f.snapshotRequests(), 2);
    }

    // A jump unsticks the list and highlights for 1800 ms; a second jump restarts the time.
    void jumpHighlightsAndStopsFollowing()
    {
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        // Message 3 quotes message 1, which is loaded, and message 4 quotes 99, which is not. Only
        // a quote whose original is in the list can be jumped to.
        QJsonObject answer = ChatFixture::message(3);
        answer["reply"] = QJsonObject{{"id", 1}, {"author", "Liora"}, {"text", "message 1"}};
        QJsonObject orphan = ChatFixture::message(4);
        orphan["reply"] = QJsonObject{{"id", 99}, {"author", "Tobin"}, {"text", "gone"}};
        f.load({ChatFixture::message(1), ChatFixture::message(2), answer, orphan});
        QVERIFY(rowOf(channel.rows(), 3).quoteJumps);
        QVERIFY(!rowOf(channel.rows(), 4).quoteJumps);

        QSignalSpy jumps(&channel, &ChatChannel::jumpRequested);
        // An unknown key does nothing at all: no signal, and the list keeps following.
        channel.jumpTo(key(99));
        QCOMPARE(jumps.count(), 0);
        QVERIFY(channel.stickToBottom());
        channel.jumpTo(key(1));
        QVERIFY(!channel.stickToBottom());
        QVERIFY(rowOf(channel.rows(), 1).highlighted);
        // The first jump would end at 1800 ms. The second comes at 1000 ms and runs to 2800 ms, so
        // message 2 is still highlighted at 2000 ms, and the last 800 ms clear it exactly on time.
        f.clock.advance(1000);
        channel.jumpTo(key(2));
        f.clock.advance(1000);
        QVERIFY(rowOf(channel.rows(), 2).highlighted);
        QVERIFY(!rowOf(channel.rows(), 1).highlighted);
        f.clock.advance(800);
        QCOMPARE(channel.highlighted(), QString());

        // The border lies between 47 and 48. Scrolling back within it makes the list follow again
        // after the jump had stopped it.
        channel.scrolled(47);
        QVERIFY(channel.stickToBottom() && channel.atBottom());
        channel.scrolled(48);
        QVERIFY(!channel.stickToBottom() && !channel.atBottom());
        channel.showLatest();
        QVERIFY(channel.stickToBottom() && channel.atBottom());
    }

    // Separators follow the local day: two messages on either side of local midnight
    // (11:00 UTC in Auckland) get one each, though they share a UTC day.
    void daySeparatorsFollowLocalMidnight()
    {
        ChatFixture f;
        f.context.timeZone = QTimeZone("Pacific/Auckland");
        ChatChannel channel(f.context, QStringLiteral("team"));
        // Auckland is 13 hours ahead of UTC in mid-March, so the four times are 22:30 and 23:59 on
        // the 13th, then 00:00 and 12:00 on the 14th. Only the first message of each local day
        // carries a separator.
        f.load({ChatFixture::message(1, QStringLiteral("a"), QStringLiteral("2026-03-13T09:30:00Z")),
                ChatFixture::message(2, QStringLiteral("b"), QStringLiteral("2026-03-13T10:59:00Z")),
                ChatFixture::message(3, QStringLiteral("c"), QStringLiteral("2026-03-13T11:00:00Z")),
                ChatFixture::message(4, QStringLiteral("d"), QStringLiteral("2026-03-13T23:00:00Z"))});
        const QList<ChatRow> rows = channel.rows();
        QCOMPARE(rows.at(0).daySeparator, QStringLiteral("13 March 2026"));
        QCOMPARE(rows.at(0).time, QStringLiteral("13/03/2026, 22:30"));
        QCOMPARE(rows.at(1).daySeparator, QString());
        QCOMPARE(rows.at(2).daySeparator, QStringLiteral("14 March 2026"));
        QCOMPARE(rows.at(2).time, QStringLiteral("14/03/2026, 00:00"));
        QCOMPARE(rows.at(3).daySeparator, QString());
    }

    void initialsAndCounts_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("initial");
        QTest::newRow("lower case") << "édith" << "É";
        // This letter takes two UTF-16 units in a QString, so cutting after one would leave half a
        // character. It has no upper-case form and stays as it is.
        QTest::newRow("outside the basic plane") << "𝒶lex" << "𝒶";
        // Upper-casing can lengthen the text, so an initial is not always a single character.
        QTest::newRow("German sharp s") << "ßora" << "SS";
        QTest::newRow("empty") << "" << "";
    }

    void initialsAndCounts()
    {
        QFETCH(QString, author);
        QFETCH(QString, initial);
        QCOMPARE(ChatText::initial(author), initial);
        QCOMPARE(ChatText::count(1234), QStringLiteral("1,234"));
    }

    // One new id reloads every picture, four at a time; the same set reloads none; only a
    // JPEG answer counts.
    void avatarSet()
    {
        ChatFixture f;
        ChatChannel channel(f.context, QStringLiteral("team"));
        QJsonArray list;
        for (int i = 1; i <= 6; ++i) {
            QJsonObject m = ChatFixture::message(i);
            // The ids run against the message order: message 1 has p6 and message 6 has p1.
            // Requests for p1 to p4 therefore show sorting by id, not the order of the list.
            m["avatarId"] = QStringLiteral("p%1").arg(7 - i);
            list.append(m);
        }
        // A seventh message shares p1, which must be requested once only; a second request would
        // break the sum of 4 below.
        QJsonObject twice = ChatFixture::message(7);
        twice["avatarId"] = QStringLiteral("p1");
        list.append(twice);
        f.load(list);
        QCOMPARE(f.pendingAvatars(), ChatAvatars::Loaders);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/avatar/p1")) + f.transport.requestCount(QStringLiteral("/avatar/p2"))
                     + f.transport.requestCount(QStringLiteral("/avatar/p3")) + f.transport.requestCount(QStringLiteral("/avatar/p4")),
                 4);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/avatar/p5")), 0); // sorted, four loaders
        // A finished picture frees its loader for the next id in order, here p5, and the answer
        // for p2 does the same for p6, failed or not.
        f.avatarCall(QStringLiteral("p1"))->reply(200, "\xFF\xD8jpeg", "image/jpeg");
        QCOMPARE(f.transport.requestCount(QStringLiteral("/avatar/p5")), 1);
        f.avatarCall(QStringLiteral("p2"))->reply(200, "<svg/>", "image/svg+xml");
        f.avatarCall(QStringLiteral("p3"))->reply(404);
        // Same bytes as p5, yet this one is refused: the content type must be image/jpeg with
        // nothing after it, and the bytes do not decide.
        f.avatarCall(QStringLiteral("p4"))->reply(200, "jpeg", "image/jpeg; charset=binary");
        f.avatarCall(QStringLiteral("p5"))->reply(200, "jpeg", "image/jpeg");
        f.avatarCall(QStringLiteral("p6"))->unreachable();
        QCOMPARE(channel.avatars().picture(QStringLiteral("p1")), QByteArray("\xFF\xD8jpeg"));
        for (const QString id : {"p2", "p3", "p4", "p6"})
            QVERIFY2(channel.avatars().picture(id).isEmpty(), qPrintable(id));
        QVERIFY(!channel.avatars().picture(QStringLiteral("p5")).isEmpty());

        // The set is unchanged, so not even the four pictures that failed are tried again.
        const int before = f.avatarRequests();
        f.clock.advance(ChatChannel::PollMs);
        f.load(list);
        QCOMPARE(f.avatarRequests(), before);

        // p0 sorts first, so the four loaders now take p0 to p3, and p1 is requested a second time
        // although it had loaded.
        QJsonObject newcomer = ChatFixture::message(8);
        newcomer["avatarId"] = QStringLiteral("p0");
        list.append(newcomer);
        f.clock.advance(ChatChannel::PollMs);
        f.load(list);
        QVERIFY(channel.avatars().isEmpty()); // dropped until loaded again
        QCOMPARE(f.transport.requestCount(QStringLiteral("/avatar/p1")), 2);
        QCOMPARE(f.pendingAvatars(), 4);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/avatar/p0")), 1);

        // A newer set cancels the loaders of the older one.
        list.removeLast();
        f.clock.advance(ChatChannel::PollMs);
        f.load(list);
        // Taking p0 away changes the set again. Four waiting calls, not eight, show that the older
        // loaders were cancelled, and p1 is now asked for a third time.
        QCOMPARE(f.pendingAvatars(), 4);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/avatar/p1")), 3);
    }
};

// Nothing here needs a widget, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(ChatChannelTest)
#include "tst_ChatChannel.moc"
