/*
 * Exercises the news API of one real server through three accounts: admin writes, moderator and
 * player mostly read. The tests share the server and add articles to it, so they look their own up
 * by id and never count the list. The reader test runs first, while the list holds just what the
 * server was seeded with. A stored article carries a revision, and a change has to send the
 * current one; several tests therefore build the next request from the previous answer.
 */
#include "DevServerProcess.h"
#include "TestHttp.h"

#include <QJsonArray>
#include <QTest>

// /news against the real server: who reads what, saving with revisions, pictures,
// scheduled publication on the simulation's clock, archive and history.
class tst_News : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readersSeeOnlyPublishedArticles_data();
    void readersSeeOnlyPublishedArticles();
    void staleRevisionIsRefusedAndHistoryNamesTheActor();
    void pictureRules_data();
    void pictureRules();
    void pictureChangesOfAStoredArticle();
    void scheduledArticleComesOutWhenDue();
    void archive();
    void refusals_data();
    void refusals();

private:
    // Posts as admin and returns the answer, or an empty object when the status is not the
    // expected one.
    QJsonObject save(const QJsonObject &fields, int expectedStatus = 200);
    QJsonArray articles(const QString &login);
    QJsonObject article(const QString &id);

    DevServerProcess m_server;
    QHash<QString, QString> m_tokens;
};

namespace {

// A complete, valid request: the empty id asks for a new article. Tests change single fields of
// it, so a refusal can be traced to the field that was changed.
QJsonObject draft(const QString &title)
{
    return {{"action", "save"}, {"id", ""}, {"title", title}, {"body", "Text"}, {"kind", "News"},
            {"status", "Draft"}, {"date", QJsonValue::Null}, {"featured", false}};
}

// "size" is the number of decoded bytes, magic included, and must not be smaller than the magic.
// Png with size 100 gives its 8 bytes and 92 of filler; only the leading bytes make it look like a
// picture.
QString dataUrl(const QString &type, const QByteArray &magic, qsizetype size)
{
    QByteArray bytes = magic;
    bytes.append(size - magic.size(), 'x');
    return QStringLiteral("data:%1;base64,%2").arg(type, QString::fromLatin1(bytes.toBase64()));
}

const QByteArray Png("\x89PNG\r\n\x1a\n", 8);

} // namespace

void tst_News::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    for (const QString &login : {QStringLiteral("admin"), QStringLiteral("moderator"), QStringLiteral("player")})
        m_tokens.insert(login, m_server.signIn(login));
}

QJsonObject tst_News::save(const QJsonObject &fields, int expectedStatus)
{
    // The status is not asserted here. An unexpected one is printed as a warning, and the caller
    // then fails on the values missing from the empty object.
    const TestHttpReply reply = TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/news")),
                                               m_tokens.value(QStringLiteral("admin")), fields);
    if (reply.status != expectedStatus)
        qWarning() << reply.status << reply.body;
    return reply.status == expectedStatus ? reply.json() : QJsonObject();
}

QJsonArray tst_News::articles(const QString &login)
{
    return TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/news")), m_tokens.value(login))
        .json().value("articles").toArray();
}

// Searches the admin's list, since that one also holds drafts, scheduled and archived articles. An
// unknown id gives an empty object.
QJsonObject tst_News::article(const QString &id)
{
    for (const QJsonValue &value : articles(QStringLiteral("admin"))) {
        if (value["id"].toString() == id)
            return value.toObject();
    }
    return {};
}

void tst_News::readersSeeOnlyPublishedArticles_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("statuses");
    const QStringList all{"Draft", "Published", "Scheduled", "Archived"};
    // Staff must see all four states, so the seeded articles have to include at least one of each.
    QTest::newRow("admin") << "admin" << true << all;
    QTest::newRow("moderator") << "moderator" << true << all;
    QTest::newRow("player") << "player" << false << QStringList{"Published"};
}

void tst_News::readersSeeOnlyPublishedArticles()
{
    QFETCH(QString, login);
    const TestHttpReply reply = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/news")), m_tokens.value(login));
    QCOMPARE(reply.status, 200);
    QTEST(reply.json().value("manage").toBool(), "manage");
    // A set, because only the kinds of status matter: one missing and one too many both fail the
    // comparison.
    QSet<QString> seen;
    for (const QJsonValue &value : reply.json().value("articles").toArray())
        seen.insert(value["status"].toString());
    QFETCH(QStringList, statuses);
    QCOMPARE(seen, QSet<QString>(statuses.begin(), statuses.end()));
    // The featured article is pinned to the top.
    QCOMPARE(reply.json().value("articles").toArray().first()["id"].toString(), QStringLiteral("spring-festival"));
}

void tst_News::staleRevisionIsRefusedAndHistoryNamesTheActor()
{
    const QJsonObject created = save(draft(QStringLiteral("Patch notes"))).value("article").toObject();
    const QString id = created.value("id").toString();
    QVERIFY(!id.isEmpty());
    QCOMPARE(created.value("revision").toInt(), 1);

    // The answer serves as the next request: it already carries the id and revision 1, and only
    // the action has to be added.
    QJsonObject edit = created;
    edit.insert("action", "save");
    edit.insert("title", QStringLiteral("Patch notes 1.3.3"));
    edit.insert("status", "Published");
    QCOMPARE(save(edit).value("article").toObject().value("revision").toInt(), 2);

    // The same revision again: someone else saved in between.
    edit.insert("title", QStringLiteral("Lost edit"));
    // "edit" still says revision 1 while the stored article is at 2, hence the conflict.
    const TestHttpReply stale = TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/news")),
                                               m_tokens.value(QStringLiteral("admin")), edit);
    QCOMPARE(stale.status, 409);
    QVERIFY(!stale.json().value("error").toString().isEmpty());
    // The refused save must not have touched the article.
    QCOMPARE(article(id).value("title").toString(), QStringLiteral("Patch notes 1.3.3"));
    // Publishing sets this time by itself; the request had no date.
    QVERIFY(!article(id).value("publishedAt").toString().isEmpty());

    // Read as moderator, so the history is open to more than the account that wrote the article.
    const QJsonArray history = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/news/%1/history").arg(id)),
                                              m_tokens.value(QStringLiteral("moderator")))
                                   .json().value("history").toArray();
    // Newest first: the edit, then the creation. The refused save has left no entry.
    QCOMPARE(history.size(), 2);
    QCOMPARE(history[0]["actor"].toString(), QStringLiteral("admin"));
    QCOMPARE(history[0]["action"].toString(), QStringLiteral("edited, status Published"));
    QCOMPARE(history[0]["metadata"]["revision"].toInt(), 2);
    QCOMPARE(history[0]["metadata"]["status"].toString(), QStringLiteral("Published"));
    QCOMPARE(history[1]["action"].toString(), QStringLiteral("created"));
}

void tst_News::pictureRules_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("status");
    // 409600 bytes is 400 * 1024, counted after decoding. This picture and the one with a byte
    // more both take 546136 base64 characters and differ only in padding, so the length of the
    // text could not tell them apart.
    QTest::newRow("png at the limit") << dataUrl("image/png", Png, 409600) << 200;
    QTest::newRow("one byte more") << dataUrl("image/png", Png, 409601) << 400;
    QTest::newRow("jpeg") << dataUrl("image/jpeg", "\xff\xd8\xff", 100) << 200;
    // The length is given because the signature contains zero bytes, at which a plain C string
    // would end.
    QTest::newRow("webp") << dataUrl("image/webp", QByteArray("RIFF\0\0\0\0WEBP", 12), 100) << 200;
    // The stated type has to agree with the leading bytes: these are a PNG's.
    QTest::newRow("bytes not of the type") << dataUrl("image/jpeg", Png, 100) << 400;
    // Type and bytes agree here, but GIF is not among the accepted formats.
    QTest::newRow("gif") << dataUrl("image/gif", "GIF89a", 100) << 400;
    QTest::newRow("not base64") << QStringLiteral("data:image/png;base64,@@@") << 400;
    // A picture has to be sent along; a link to one is not accepted.
    QTest::newRow("not a data url") << QStringLiteral("https://example.org/a.png") << 400;
}

void tst_News::pictureRules()
{
    QFETCH(QString, image);
    QFETCH(int, status);
    QJsonObject fields = draft(QStringLiteral("With picture"));
    fields.insert("image", image);
    const QJsonObject answer = save(fields, status);
    if (status != 200)
        return;
    // If the save went wrong the id is empty, no article is found, and the check for hasImage
    // fails.
    const QString id = answer.value("article").toObject().value("id").toString();
    QVERIFY(article(id).value("hasImage").toBool());
    const TestHttpReply picture = TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/news/%1/image").arg(id)),
                                                 m_tokens.value(QStringLiteral("admin")));
    // The picture must come back exactly as it was sent, type and encoding included.
    QCOMPARE(picture.json().value("image").toString(), image);
}

void tst_News::pictureChangesOfAStoredArticle()
{
    QJsonObject fields = draft(QStringLiteral("Picture kept"));
    fields.insert("image", dataUrl("image/png", Png, 64));
    QJsonObject stored = save(fields).value("article").toObject();
    // Added again before each save, because "stored" is replaced by the article from the answer,
    // which is not a request. That answer also brings the revision the next save needs.
    stored.insert("action", "save");
    // No image member: the picture stays.
    stored = save(stored).value("article").toObject();
    QVERIFY(stored.value("hasImage").toBool());
    stored.insert("action", "save");
    // An explicit null removes the picture, unlike a member left out.
    stored.insert("image", QJsonValue::Null);
    stored = save(stored).value("article").toObject();
    QVERIFY(!stored.value("hasImage").toBool());
    QCOMPARE(TestHttp::send("GET", m_server.apiUrl(QStringLiteral("/news/%1/image").arg(stored["id"].toString())),
                            m_tokens.value(QStringLiteral("admin"))).status, 404);
}

void tst_News::scheduledArticleComesOutWhenDue()
{
    // The simulation runs at real speed here: due in two seconds.
    QJsonObject fields = draft(QStringLiteral("Event tonight"));
    fields.insert("status", "Scheduled");
    // Written in UTC with milliseconds, so that the text can be compared unchanged at the end.
    fields.insert("date", QDateTime::currentDateTimeUtc().addSecs(2).toString(Qt::ISODateWithMs));
    const QString id = save(fields).value("article").toObject().value("id").toString();
    // Has to be read within the two seconds, before the article comes out.
    QCOMPARE(article(id).value("status").toString(), QStringLiteral("Scheduled"));
    // Asks for the player's list on each call, so the wait below sees the article appear as a
    // reader would.
    const auto playerSees = [&] {
        for (const QJsonValue &value : articles(QStringLiteral("player"))) {
            if (value["id"].toString() == id)
                return true;
        }
        return false;
    };
    QVERIFY(!playerSees());
    QTRY_VERIFY_WITH_TIMEOUT(playerSees(), 10000);
    const QJsonObject published = article(id);
    QCOMPARE(published.value("status").toString(), QStringLiteral("Published"));
    // The publication time is the scheduled date itself, not the slightly later moment at which
    // the server acted on it.
    QCOMPARE(published.value("publishedAt").toString(), fields.value("date").toString());
}

void tst_News::archive()
{
    const QJsonObject created = save(draft(QStringLiteral("Old news"))).value("article").toObject();
    // A new article has revision 1, so 7 is wrong and archiving is refused just like a stale edit.
    QJsonObject request{{"action", "archive"}, {"id", created["id"]}, {"revision", 7}};
    QCOMPARE(TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/news")), m_tokens.value(QStringLiteral("admin")),
                            request).status, 409);
    request.insert("revision", created["revision"]);
    QCOMPARE(save(request).value("article").toObject().value("status").toString(), QStringLiteral("Archived"));
    // Sending the same request again is a conflict, not a silent success.
    QCOMPARE(TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/news")), m_tokens.value(QStringLiteral("admin")),
                            request).status, 409);
}

void tst_News::refusals_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // A valid draft with one field replaced, so the expected message can only come from that
    // field.
    const auto with = [](const char *name, const QJsonValue &value) {
        QJsonObject body = draft(QStringLiteral("T"));
        body.insert(QLatin1String(name), value);
        return body;
    };
    QTest::newRow("player writes") << "player" << draft("T") << 403 << "Staff only";
    // Nothing but the action is sent, so it is judged before any missing field.
    QTest::newRow("unknown action") << "admin" << QJsonObject{{"action", "publish"}} << 400 << "Unknown action: publish";
    QTest::newRow("empty title") << "admin" << with("title", "") << 400 << "Missing field: title";
    // One character over the limit of 160; the next row does the same with 20001 for the body.
    QTest::newRow("title too long") << "admin" << with("title", QString(161, 'a')) << 400
                                    << "title is longer than 160 characters";
    QTest::newRow("body too long") << "admin" << with("body", QString(20001, 'a')) << 400
                                   << "body is longer than 20000 characters";
    QTest::newRow("kind") << "admin" << with("kind", "Rumour") << 400 << "kind must be one of News, Changelog, Announcement";
    // draft() sends a null date, which is fine for a draft but not for this status.
    QTest::newRow("scheduled without date") << "admin" << with("status", "Scheduled") << 400
                                            << "A scheduled article needs a valid date";
    // An id that is not empty means an edit, so an unknown one is "not found" and does not create
    // an article.
    QTest::newRow("unknown article") << "admin" << with("id", "nope") << 404 << "Article not found";
}

void tst_News::refusals()
{
    QFETCH(QString, login);
    QFETCH(QJsonObject, body);
    const TestHttpReply reply = TestHttp::send("POST", m_server.apiUrl(QStringLiteral("/news")), m_tokens.value(login), body);
    QTEST(reply.status, "status");
    // The texts are compared in full, so rewording a message in the server means changing its row
    // here too.
    QTEST(reply.json().value("error").toString(), "error");
}

QTEST_GUILESS_MAIN(tst_News)
#include "tst_News.moc"
