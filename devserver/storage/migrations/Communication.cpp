/*
 * Creates the tables for chat authors, messages, hearts, moderation records and avatars, and fills
 * them with demo rows. The seeding inserts the authors first and hands their row ids to both
 * channels, whose messages draw authors, texts, replies and hearts from a seeded generator. Times
 * are counted back from context.now. The accounts and notices tables are used but not created
 * here, so they must exist before the seed runs.
 */
#include "SchemaSteps.h"

#include "common/Timestamp.h"
#include "storage/AvatarPictures.h"
#include "storage/Database.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace devserver::SchemaSteps {

namespace {

// Two things must stay unique across Authors: the name of an author with a picture, since the
// avatar's primary key is derived from it, and the account, since chat_authors.account_id is
// UNIQUE. A nullptr account becomes NULL, which SQLite accepts repeatedly in a UNIQUE column.
struct Author
{
    const char *name;
    const char *account;   // the demo account that writes as this author, if any
    bool picture;
};

// A mix of staff accounts and regulars, with and without pictures; names that start
// with a lower-case or non-ASCII letter too.
constexpr Author Authors[] = {
    {"admin", "admin", true},
    {"moderator", "moderator", false},
    {"Liora Venn", nullptr, true},
    {"Tobin Hale", nullptr, false},
    {"Mira Osk", nullptr, true},
    {"édith", nullptr, false},
    {"Søren Lund", nullptr, true},
    {"Kaito", nullptr, false},
    {"Rowan Ashby", nullptr, true},
    {"nell", nullptr, false},
};

constexpr const char *TeamLines[] = {
    "Survival is back up after the restart.",
    "Can someone look at the ticket queue? Three waiting since this morning.",
    "I'll take the report about the griefed base near spawn.",
    "Heads up: Creative will restart in 10 minutes for the plugin update.",
    "Lobby TPS dropped to 14 for a minute, looks fine again now.",
    "Who is on call tonight?",
    "Me, until midnight.",
    "New recruitment applications are in, two look promising.",
    "Backup of Survival finished without errors.",
    "Please keep the punishment notes short and factual.\nThey end up in the appeal.",
    "Thanks!",
    "On it.",
    "The minigames map rotation is broken again, investigating.",
    "Fixed: the rotation config had a typo.",
    "Reminder: staff meeting on Thursday at 19:00.",
    "Player Fenwick keeps asking about the unban, appeal is pending.",
    "Release draft for the Nether update is ready for review.",
    "Good catch, merged.",
    "Anyone seen memory climbing on Skyblock?",
    "Yes, it was the entity farm on island 42. Cleared it.",
};

constexpr const char *PublicLines[] = {
    "Hello everyone! 👋",
    "Is the event still happening tonight?",
    "Yes, starting at 20:00 on the event server.",
    "gg to everyone in the build contest",
    "How do I claim land on Survival?",
    "Use a golden shovel and right-click two corners.",
    "Server feels laggy right now",
    "We're looking into it, thanks for telling us.",
    "Which server has the new map?",
    "Minigames, rotation starts with the volcano arena.",
    "Welcome to the network!",
    "lol that creeper",
    "Can staff help me, I lost my items after a crash.",
    "Please open a ticket with the time and server, we'll check the logs.",
    "Thanks, ticket sent!",
    "The new spawn looks amazing",
    "When is the next season?",
    "Next month, watch the news page.",
    "Anyone want to trade diamonds for elytra?",
    "Trading belongs on the market server please :)",
};

// addChannel picks from this list with a literal 4, its length, so change both together: a shorter
// list could be read past its end, and extra entries would never be drawn.
constexpr const char *Reasons[] = {"Spam", "Shared a personal address", "Offensive language", "Advertising"};

// Keeps the first 16 hex digits, 64 bits, of the SHA-256 of the UTF-8 name, so the same name gives
// the same id and even a change of case gives another.
QString avatarIdFor(const QString &name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Returns the row ids in the order of Authors. addChannel draws from them by position, so
// reordering the table changes who says what.
QList<qint64> addAuthors(Database &database)
{
    QList<qint64> ids;
    for (const Author &author : Authors) {
        const QString name = QString::fromUtf8(author.name);
        QVariant avatar;
        if (author.picture) {
            avatar = avatarIdFor(name);
            // The avatar goes in before its author because chat_authors.avatar_id refers to it.
            database.exec(QStringLiteral("INSERT INTO avatars (id, jpeg) VALUES (:id, :jpeg)"),
                          {{QStringLiteral(":id"), avatar}, {QStringLiteral(":jpeg"), AvatarPictures::make(name)}});
        }
        QVariant account;
        if (author.account) {
            QSqlQuery query = database.exec(QStringLiteral("SELECT id FROM accounts WHERE username = :name"),
                                            {{QStringLiteral(":name"), QString::fromLatin1(author.account)}});
            // A missing account is no error: the value stays NULL and the author is kept without a
            // link.
            if (query.next())
                account = query.value(0);
        }
        ids.append(database.exec(QStringLiteral(
                       "INSERT INTO chat_authors (name, account_id, avatar_id) VALUES (:name, :account, :avatar)"),
                       {{QStringLiteral(":name"), name}, {QStringLiteral(":account"), account},
                        {QStringLiteral(":avatar"), avatar}})
                       .lastInsertId().toLongLong());
    }
    return ids;
}

// Six days of a channel, oldest first, ending a little before now; a reply, a heart, a
// hidden message now and then, all from a fixed seed.
template <std::size_t N>
void addChannel(Database &database, const SeedContext &context, const QString &channel, const char *const (&lines)[N],
                const QList<qint64> &authors, quint32 seed, int count)
{
    // The draws below share this one generator, so adding, dropping or moving one changes what is
    // generated after it.
    QRandomGenerator random(seed);
    // 6LL makes the arithmetic 64-bit, which spanMs * i needs: 518,400,000 times 359 is far beyond
    // an int.
    const qint64 spanMs = 6LL * 24 * 3600 * 1000;
    const QDateTime first = context.now.addMSecs(-spanMs - 3600 * 1000);
    QList<qint64> written;
    QList<bool> hidden;
    for (int i = 0; i < count; ++i) {
        // With a count of 320 the step is 1,620,000 ms, or 27 minutes; with 360 it is 24. The
        // jitter stays below one minute, less than a step, so sent_at rises with i. The last of
        // 320 messages falls 86 to 87 minutes before now.
        const QDateTime at = first.addMSecs(spanMs * i / count + random.bounded(60000));
        const qint64 author = authors.at(random.bounded(int(authors.size())));
        QVariant replyTo;
        // The first six messages never reply. Later ones do so one time in eight, to one of the
        // five messages before: at i = 6 the index lies between 1 and 5. The target is already
        // inserted, so its id exists.
        if (i > 5 && random.bounded(8) == 0)
            replyTo = written.at(i - 1 - random.bounded(5));
        const bool hide = random.bounded(30) == 0;
        const qint64 id = database.exec(QStringLiteral(
            "INSERT INTO chat_messages (channel, author_id, sent_at, text, reply_to, hidden)"
            " VALUES (:channel, :author, :at, :text, :reply, :hidden)"),
            {{QStringLiteral(":channel"), channel}, {QStringLiteral(":author"), author},
             {QStringLiteral(":at"), isoTimestamp(at)}, {QStringLiteral(":text"), QString::fromUtf8(lines[random.bounded(int(N))])},
             {QStringLiteral(":reply"), replyTo}, {QStringLiteral(":hidden"), hide}})
            .lastInsertId().toLongLong();
        written.append(id);
        hidden.append(hide);
        // A hidden message also gets a moderation record, dated two minutes after it. Without an
        // admin account the subquery yields NULL, which moderator_id accepts.
        if (hide) {
            database.exec(QStringLiteral(
                "INSERT INTO chat_moderation (message_id, hidden, reason, moderator_id, at)"
                " VALUES (:message, 1, :reason, (SELECT id FROM accounts WHERE username = 'admin'), :at)"),
                {{QStringLiteral(":message"), id}, {QStringLiteral(":reason"), QString::fromLatin1(Reasons[random.bounded(4)])},
                 {QStringLiteral(":at"), isoTimestamp(at.addSecs(120))}});
        }
        const int hearts = random.bounded(6) == 0 ? random.bounded(1, int(authors.size())) : 0;
        for (int h = 0; h < hearts; ++h) {
            // An author can be drawn twice for one message. OR IGNORE then drops the repeat on the
            // (message_id, author_id) key, so fewer rows than hearts may result.
            database.exec(QStringLiteral("INSERT OR IGNORE INTO chat_hearts (message_id, author_id) VALUES (:message, :author)"),
                          {{QStringLiteral(":message"), id}, {QStringLiteral(":author"), authors.at(random.bounded(int(authors.size())))}});
        }
    }
}

void addNotices(Database &database, const SeedContext &context)
{
    const struct { const char *account; const char *text; bool read; int minutesAgo; } rows[] = {
        {"admin", "Welcome to the staff panel.", true, 3 * 24 * 60},
        {"admin", "Survival crashed: the watchdog stopped an unresponsive process.", false, 180},
        {"admin", "Liora Venn replied to you in Team chat:\n“I'll take the report about the griefed base near spawn.”", false, 42},
        {"moderator", "Welcome to the staff panel.", false, 3 * 24 * 60},
        {"moderator", "Two new recruitment applications are waiting for review.", false, 95},
    };
    for (const auto &row : rows) {
        // Selecting from accounts means an unknown username yields no row, so its notice is left
        // out without an error. A minutesAgo of 180 becomes 10,800 seconds before now.
        database.exec(QStringLiteral(
            "INSERT INTO notices (account_id, text, created_at, read)"
            " SELECT id, :text, :at, :read FROM accounts WHERE username = :account"),
            {{QStringLiteral(":account"), QString::fromLatin1(row.account)}, {QStringLiteral(":text"), QString::fromUtf8(row.text)},
             {QStringLiteral(":at"), isoTimestamp(context.now.addSecs(-60LL * row.minutesAgo))}, {QStringLiteral(":read"), row.read}});
    }
}

void seed(Database &database, const SeedContext &context)
{
    const QList<qint64> authors = addAuthors(database);
    // The channel names must match the CHECK on chat_messages.channel. Separate seeds keep the two
    // channels from repeating the same pattern of draws.
    addChannel(database, context, QStringLiteral("team"), TeamLines, authors, 5101, 320);
    addChannel(database, context, QStringLiteral("public"), PublicLines, authors, 5102, 360);
    addNotices(database, context);
}

} // namespace

// The team and public chat with hearts, moderation records and avatars, and a few
// notices for the staff accounts.
Migration communication()
{
    // Where foreign keys are enforced, deleting a message takes its hearts and moderation records
    // along, but fails while another message replies to it; an author with messages cannot be
    // deleted either. Removing an account or avatar only clears the references in these tables.
    // The channel index ends in id to give messages with equal sent_at a fixed order.
    return {9, {
        QStringLiteral("CREATE TABLE avatars (id TEXT PRIMARY KEY, jpeg BLOB NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE chat_authors ("
            " id INTEGER PRIMARY KEY,"
            " name TEXT NOT NULL,"
            " account_id INTEGER UNIQUE REFERENCES accounts(id) ON DELETE SET NULL,"
            " avatar_id TEXT REFERENCES avatars(id) ON DELETE SET NULL)"),
        QStringLiteral(
            "CREATE TABLE chat_messages ("
            " id INTEGER PRIMARY KEY,"
            " channel TEXT NOT NULL CHECK (channel IN ('team', 'public')),"
            " author_id INTEGER NOT NULL REFERENCES chat_authors(id),"
            " sent_at TEXT NOT NULL,"
            " text TEXT NOT NULL,"
            " reply_to INTEGER REFERENCES chat_messages(id),"
            " hidden INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX chat_messages_channel ON chat_messages(channel, sent_at, id)"),
        QStringLiteral(
            "CREATE TABLE chat_hearts ("
            " message_id INTEGER NOT NULL REFERENCES chat_messages(id) ON DELETE CASCADE,"
            " author_id INTEGER NOT NULL REFERENCES chat_authors(id) ON DELETE CASCADE,"
            " PRIMARY KEY (message_id, author_id))"),
        QStringLiteral(
            "CREATE TABLE chat_moderation ("
            " id INTEGER PRIMARY KEY,"
            " message_id INTEGER NOT NULL REFERENCES chat_messages(id) ON DELETE CASCADE,"
            " hidden INTEGER NOT NULL,"
            " reason TEXT NOT NULL,"
            " moderator_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,"
            " at TEXT NOT NULL)"),
    }, seed};
}

} // namespace devserver::SchemaSteps
