/*
 * Adds the tables for news, release drafts and notices to the schema and fills all but the notices
 * with demo rows. The migration returns its SQL statements together with a pointer to the seed
 * function, which can only run once those tables exist. The seed turns two constant arrays into
 * rows: an article becomes a news row plus one history entry, a release becomes a JSON document in
 * a draft row. Times are held as ages in hours and subtracted from the context's current time, so
 * the demo data looks equally fresh whenever it is created.
 */
#include "SchemaSteps.h"

#include "common/Timestamp.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace devserver::SchemaSteps {

namespace {

// A small landscape picture for the first article, so the demo shows one from the start.
const char DemoPicture[] =
    "data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAHgAAAA8CAIAAAAiz+n/AAAI70lEQVR42u3Q1w4tB2FA0fmW+3Ta1NN7P2f6hA4pgAGDgV9J"
    "7733AhhsMPBzufJoRY4sEEjEMdaV1vuWdjDY/WZvyIgxE0IiYhJSMqbMmLNgyYo1G7bs2HPgyIkzF67cuPPgSU5BSUVNQ0tH"
    "MNj/Vm/IiDETQiJiElIypsyYs2DJijUbtuzYc+DIiTMXrty48+BJTkFJRU1DS0cwOPx2b8iIMRNCImISUjKmzJizYMmKNRu2"
    "7Nhz4MiJMxeu3Ljz4ElOQUlFTUNLRzA4/k5vyIgxE0IiYhJSMqbMmLNgyYo1G7bs2HPgyIkzF67cuPPgSU5BSUVNQ0tHMDj9"
    "bm/IiDETQiJiElIypsyYs2DJijUbtuzYc+DIiTMXrty48+BJTkFJRU1DS0cwOP9eb8iIMRNCImISUjKmzJizYMmKNRu27Nhz"
    "4MiJMxeu3Ljz4ElOQUlFTUNLRzC4/H5vyIgxE0IiYhJSMqbMmLNgyYo1G7bs2HPgyIkzF67cuPPgSU5BSUVNQ0tHMLj+QW/I"
    "iDETQiJiElIypsyYs2DJijUbtuzYc+DIiTMXrty48+BJTkFJRU1DS0cwuP1hb8iIMRNCImISUjKmzJizYMmKNRu27Nhz4MiJ"
    "Mxeu3Ljz4ElOQUlFTUNLRzC4/1FvyIgxE0IiYhJSMqbMmLNgyYo1G7bs2HPgyIkzF67cuPPgSU5BSUVNQ0tHMHj8cW/IiDET"
    "QiJiElIypsyYs2DJijUbtuzYc+DIiTMXrty48+BJTkFJRU1DS0cweP5Jb8iIMRNCImISUjKmzJizYMmKNRu27Nhz4MiJMxeu"
    "3Ljz4ElOQUlFTUNLRzDI/7Q3ZMSYCSERMQkpGVNmzFmwZMWaDVt27Dlw5MSZC1du3HnwJKegpKKmoaUjGBR/1hsyYsyEkIiY"
    "hJSMKTPmLFiyYs2GLTv2HDhy4syFKzfuPHiSU1BSUdPQ0hEMyj/vDRkxZkJIRExCSsaUGXMWLFmxZsOWHXsOHDlx5sKVG3ce"
    "PMkpKKmoaWjpCAbVX/SGjBgzISQiJiElY8qMOQuWrFizYcuOPQeOnDhz4cqNOw+e5BSUVNQ0tHQEg/ove0NGjJkQEhGTkJIx"
    "ZcacBUtWrNmwZceeA0dOnLlw5cadB09yCkoqahpaOoJB81e9ISPGTAiJiElIyZgyY86CJSvWbNiyY8+BIyfOXLhy486DJzkF"
    "JRU1DS0dwaD9696QEWMmhETEJKRkTJkxZ8GSFWs2bNmx58CRE2cuXLlx58GTnIKSipqGlo5g0P1Nb8iIMRNCImISUjKmzJiz"
    "YMmKNRu27Nhz4MiJMxeu3Ljz4ElOQUlFTUNLRzD4lb/tDRkxZkJIRExCSsaUGXMWLFmxZsOWHXsOHDlx5sKVG3cePMkpKKmo"
    "aWjpCAYf+7vekBFjJoRExCSkZEyZMWfBkhVrNmzZsefAkRNnLly5cefBk5yCkoqahpaOYPDxv+8NGTFmQkhETEJKxpQZcxYs"
    "WbFmw5Ydew4cOXHmwpUbdx48ySkoqahpaOkIBp/4h96QEWMmhETEJKRkTJkxZ8GSFWs2bNmx58CRE2cuXLlx58GTnIKSipqG"
    "lo5g8Ml/7A0ZMWZCSERMQkrGlBlzFixZsWbDlh17Dhw5cebClRt3HjzJKSipqGlo6QgGn/qn3pARYyaERMQkpGRMmTFnwZIV"
    "azZs2bHnwJETZy5cuXHnwZOcgpKKmoaWjmDw6X/uDRkxZkJIRExCSsaUGXMWLFmxZsOWHXsOHDlx5sKVG3cePMkpKKmoaWjp"
    "CAaf+ZfekBFjJoRExCSkZEyZMWfBkhVrNmzZsefAkRNnLly5cefBk5yCkoqahpaOYPDZf+0NGTFmQkhETEJKxpQZcxYsWbFm"
    "w5Ydew4cOXHmwpUbdx48ySkoqahpaOkIBp/7t96QEWMmhETEJKRkTJkxZ8GSFWs2bNmx58CRE2cuXLlx58GTnIKSipqGlo5g"
    "8Kv/3hsyYsyEkIiYhJSMKTPmLFiyYs2GLTv2HDhy4syFKzfuPHiSU1BSUdPQ0hEMfu0/ekNGjJkQEhGTkJIxZcacBUtWrNmw"
    "ZceeA0dOnLlw5cadB09yCkoqahpaOoLBr/9nb8iIMRNCImISUjKmzJizYMmKNRu27Nhz4MiJMxeu3Ljz4ElOQUlFTUNLRzD4"
    "jf/qDRkxZkJIRExCSsaUGXMWLFmxZsOWHXsOHDlx5sKVG3cePMkpKKmoaWjpCAaf/1ZvyIgxE0IiYhJSMqbMmLNgyYo1G7bv"
    "evGx6Gd3+vy3zly4cuPOgyc5BSUVNQ0tHcHgC9/uDRkxZkJIRExCSsaUGXMWLFmxZvOun+vv+52/8O0LV27cefAkp6Ckoqah"
    "pSMYfPE7vSEjxkwIiYhJSMmYMmPOgiUr1rz4ePSLcvnid166cuPOgyc5BSUVNQ0tHcHgtTd7Q0aMmRASEZOQkjFlxpwFS1as"
    "X3vzF7j4va6vvdm7cefBk5yCkoqahpaOYPCl7/aGjBgzISQiJiElY8qMOQuWrN71f7T4f+3+0ndv3HnwJKegpKKmoaUjGHz5"
    "e70hI8ZMCImISUjJmDJjzoIlLz4RfZBuX/7eS3cePMkpKKmoaWjpCAZfeas3ZMSYCSERMQkpGVNmzFmw/MpbH/Di97p/5a3e"
    "gyc5BSUVNQ0tHUFfGrz+9pARYyaERMQkpGRMmTFn8frb/49/3+/x+tu9JzkFJRU1DS0dwYtPRv9j+NXvvzRizISQiJiElIwp"
    "M+bvem/6Q+Xx1e8/ySkoqahpaOkI3p8Zfe0HvTETQiJiElIypsz40C5+r+fXfvBSTkFJRU1DS0fwkzKjN94ZMyEkIiYhJWPK"
    "7I13fikWv1f+xju9gpKKmoaWjuDFp6KfYvz1H740ISQiJiElY/qunx76kMu//sOCkoqahpaO4GfJTL7xo15IRExCSsYv9eL3"
    "Kr7xo5dKKmoaWjqCn6sUfvPHvYiYhJSPzN/3K7/545cqahpaOh+CF5+OXvkAvBr9avRHbfRnolc+AK9Gvxr9URv92eiVD8Cr"
    "0a9Gf9RGfy565QPwavSr0R8t/w10LcLu6ju4RwAAAABJRU5ErkJggg==";

// One demo article as plain literals. The text is UTF-8 and is converted with fromUtf8 when the
// row is bound, so accents and other non-ASCII characters may be used here.
struct Article
{
    // Primary key of news_articles and the value its history row refers to, so it has to be unique
    // within the array.
    const char *id;
    const char *title;
    const char *body;
    const char *kind;
    // Compared by exact spelling in the seed. "Scheduled" fills the date column, "Published" and
    // "Archived" fill published_at, and other values such as "Draft" leave both null.
    const char *status;
    int ageHours;       // published or last changed this long before the seed
    bool featured;
    // When true the row gets DemoPicture in its image column; when false the column stays null.
    bool picture;
};

// The entries cover the statuses Published, Draft, Scheduled and Archived, so each branch of the
// seed is used. History ids are handed out in this order, which is not the order of age.
const Article Articles[] = {
    {"spring-festival", "Spring Festival opens on every server",
     "The Spring Festival is here. Until the end of the month every lobby is decorated, the parkour course in "
     "the hub has a new blossom route and each daily login gives a festival crate.\n\nThe festival shop opens "
     "on Friday at 18:00. Have fun, and thank you for playing on VELMORA!",
     "Announcement", "Published", 20, true, true},
    {"changelog-1-3-2", "Changelog 1.3.2",
     "- Lobby portals no longer drop players into the void after a server restart.\n- Survival: hoppers under "
     "composters work again.\n- Minigames: the team selector remembers the last team.",
     "Changelog", "Published", 50, false, false},
    {"survival-world-reset", "Survival world reset planned",
     "The survival world is three years old. With the next season we start a fresh world; the old one stays "
     "downloadable for a month. Builds on the server spawn will move to the museum world.",
     "News", "Published", 120, false, false},
    {"creative-contest", "Creative building contest: Floating Islands",
     "Build a floating island on the creative server and submit it with /contest submit. The best three "
     "islands are shown in the hub for a season.",
     "News", "Draft", 3, false, false},
    {"maintenance-window", "Maintenance on Sunday morning",
     "On Sunday from 06:00 to 07:00 the network restarts for host maintenance. Expect short interruptions.",
     "Announcement", "Scheduled", 1, false, false},
    {"winter-event-recap", "Winter event recap",
     "Thank you for an amazing winter event: 4,200 players took part and built 310 snow golems.",
     "News", "Archived", 900, false, false},
};

// One demo release draft. The texts go into the JSON document, while testPublished and ageHours
// become columns of their own. There is no id here, because the database assigns it on insert.
struct Release
{
    const char *version;
    const char *title;
    const char *clientNotes;
    const char *serverNotes;
    const char *newsTitle;
    const char *newsBody;
    const char *notification;
    // Copied into the JSON unchanged; neither the seed nor the table checks it against a list of
    // modes.
    const char *mode;
    bool testPublished;
    // Hours between the last change and the seed; it ends up in updated_at only.
    int ageHours;
};

// Listed from newest to oldest (2, 5 and 60 hours), while ids rise in insertion order. The first
// entry therefore has the lowest id but the latest updated_at, so sorting by id does not sort by
// age.
const Release Releases[] = {
    {"1.4.0", "Spring Festival update", "Resource pack 4.2 with the festival blocks.",
     "Festival worlds on lobby and survival; new crate plugin configuration.", "The Spring Festival update is live",
     "Blossom parkour, festival crates and a new shop: the Spring Festival update has arrived on VELMORA.",
     "The Spring Festival update is live. Join the lobby to see what is new!", "nightly-restart", false, 2},
    {"1.3.3", "Lobby portal announcement", "", "", "Lobby portals fixed",
     "The lobby portals take you where you want to go again, also right after a restart.",
     "Lobby portals are fixed. Thanks for your reports!", "manual", false, 5},
    {"1.3.2", "Hopper hotfix", "", "", "Hoppers work again",
     "Hoppers under composters collect again on survival.", "Hoppers are fixed on survival.", "manual", true, 60},
};

// Uses plain INSERT statements with fixed article ids, so it expects empty tables: a second run
// would collide with the primary key of news_articles.
void seed(Database &database, const SeedContext &context)
{
    for (const Article &article : Articles) {
        const QString status = QString::fromUtf8(article.status);
        // The LL suffix makes the product 64-bit, as addSecs takes. For the archived article, 900
        // hours become -3,240,000 seconds, which is 37.5 days before the seed. The same moment
        // serves as updated_at, as the history time and, where set, as published_at.
        const QDateTime changed = context.now.addSecs(-3600LL * article.ageHours);
        const bool scheduled = status == QLatin1String("Scheduled");
        // An archived article was public once, so it keeps its publication time just like a
        // published one.
        const bool published = status == QLatin1String("Published") || status == QLatin1String("Archived");
        // An empty QVariant binds NULL, which the date, published_at and image columns allow. The
        // maintenance article, for example, is Scheduled with an age of 1 hour: its date is now
        // plus one day, published_at is null and updated_at is now minus one hour. The revision
        // starts at 1 and has to agree with the history row below.
        database.exec(QStringLiteral(
            "INSERT INTO news_articles (id, title, body, kind, status, date, published_at, featured, image,"
            " revision, updated_at) VALUES (:id, :title, :body, :kind, :status, :date, :published, :featured,"
            " :image, 1, :updated)"),
            {{QStringLiteral(":id"), QString::fromUtf8(article.id)},
             {QStringLiteral(":title"), QString::fromUtf8(article.title)},
             {QStringLiteral(":body"), QString::fromUtf8(article.body)},
             {QStringLiteral(":kind"), QString::fromUtf8(article.kind)},
             {QStringLiteral(":status"), status},
             // The scheduled article comes due a day after the seed.
             {QStringLiteral(":date"), scheduled ? QVariant(isoTimestamp(context.now.addDays(1))) : QVariant()},
             {QStringLiteral(":published"), published ? QVariant(isoTimestamp(changed)) : QVariant()},
             {QStringLiteral(":featured"), article.featured},
             {QStringLiteral(":image"), article.picture ? QVariant(QString::fromLatin1(DemoPicture)) : QVariant()},
             {QStringLiteral(":updated"), isoTimestamp(changed)}});
        // Comes after the article insert because article_id refers to that row. The single
        // 'created' entry carries the status the article ends up with, so a published demo article
        // has no separate publishing step in its history. The actor is plain text and not a
        // reference to an account.
        database.exec(QStringLiteral(
            "INSERT INTO news_history (article_id, time, actor, action, revision, status)"
            " VALUES (:id, :time, 'admin', 'created', 1, :status)"),
            {{QStringLiteral(":id"), QString::fromUtf8(article.id)},
             {QStringLiteral(":time"), isoTimestamp(changed)},
             {QStringLiteral(":status"), status}});
    }
    for (const Release &release : Releases) {
        // scheduledAt is written as an explicit JSON null, so the key is present in each draft,
        // including the one whose mode is "nightly-restart". QJsonObject keeps its keys sorted, so
        // the stored order differs from the order written here.
        const QJsonObject data{
            {QStringLiteral("version"), QString::fromUtf8(release.version)},
            {QStringLiteral("title"), QString::fromUtf8(release.title)},
            {QStringLiteral("clientNotes"), QString::fromUtf8(release.clientNotes)},
            {QStringLiteral("serverNotes"), QString::fromUtf8(release.serverNotes)},
            {QStringLiteral("newsTitle"), QString::fromUtf8(release.newsTitle)},
            {QStringLiteral("newsBody"), QString::fromUtf8(release.newsBody)},
            {QStringLiteral("notification"), QString::fromUtf8(release.notification)},
            {QStringLiteral("mode"), QString::fromUtf8(release.mode)},
            {QStringLiteral("scheduledAt"), QJsonValue::Null},
        };
        // toJson returns UTF-8 bytes; converting them to QString makes the driver bind text
        // instead of a blob. The nightly_state, nightly_trace and queue_state columns are not
        // named and so start as null.
        database.exec(QStringLiteral(
            "INSERT INTO release_drafts (revision, data, test_published, updated_at)"
            " VALUES (1, :data, :tested, :updated)"),
            {{QStringLiteral(":data"), QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))},
             {QStringLiteral(":tested"), release.testPublished},
             {QStringLiteral(":updated"), isoTimestamp(context.now.addSecs(-3600LL * release.ageHours))}});
    }
}

} // namespace

// News articles with their change history, release drafts, and the in-app notices that
// publications send to accounts.
Migration newsAndReleases()
{
    // The order of the statements matters: an index needs its table, and news_history refers to
    // news_articles. With foreign keys enforced, deleting an article removes its history, and
    // deleting an account removes its notices. The accounts table has to exist before a notice can
    // be inserted. Flags are integers holding 0 or 1.
    return {6, {
        QStringLiteral(
            "CREATE TABLE news_articles ("
            " id TEXT PRIMARY KEY,"
            " title TEXT NOT NULL,"
            " body TEXT NOT NULL,"
            " kind TEXT NOT NULL,"
            " status TEXT NOT NULL,"
            " date TEXT,"
            " published_at TEXT,"
            " featured INTEGER NOT NULL DEFAULT 0,"
            " image TEXT,"
            " revision INTEGER NOT NULL,"
            " updated_at TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE news_history ("
            " id INTEGER PRIMARY KEY,"
            " article_id TEXT NOT NULL REFERENCES news_articles(id) ON DELETE CASCADE,"
            " time TEXT NOT NULL,"
            " actor TEXT NOT NULL,"
            " action TEXT NOT NULL,"
            " revision INTEGER NOT NULL,"
            " status TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX news_history_article ON news_history(article_id)"),
        QStringLiteral(
            "CREATE TABLE release_drafts ("
            " id INTEGER PRIMARY KEY,"
            " revision INTEGER NOT NULL,"
            " data TEXT NOT NULL,"
            " test_published INTEGER NOT NULL DEFAULT 0,"
            " nightly_state TEXT,"
            " nightly_trace TEXT,"
            " queue_state TEXT,"
            " updated_at TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE notices ("
            " id INTEGER PRIMARY KEY,"
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " text TEXT NOT NULL,"
            " read INTEGER NOT NULL DEFAULT 0,"
            " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX notices_account ON notices(account_id)"),
    }, seed};
}

} // namespace devserver::SchemaSteps
