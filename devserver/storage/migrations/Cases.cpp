/*
 * Builds the tables for tickets, reports, their messages and notes, and the shared audit trail,
 * then fills them with demo cases. The cases are constant lists whose ages in hours are counted
 * back from the seeding time, so they look recent in any new database. Players are assigned by
 * arithmetic on the case id, and staff logins are resolved to accounts, so both have to exist
 * before the seed runs. For each case, the main row is written first, then its entries, with audit
 * lines added along the way.
 */
#include "SchemaSteps.h"

#include "common/DataUrl.h"
#include "common/DemoPicture.h"
#include "common/Timestamp.h"
#include "storage/CaseAudit.h"
#include "storage/Database.h"

namespace devserver::SchemaSteps {

namespace {

// Demo conversations: who wrote each message (a player, or a staff login), how many hours
// ago, whether it is internal, and whether a screenshot is attached.
struct Message
{
    // A message without an author also leaves no line in the audit trail beyond the opening of the
    // ticket.
    const char *author;   // nullptr: the ticket's player
    // Messages are listed oldest first, so this number must not grow from one message to the next:
    // the first gives the ticket's opening time and the last its update time.
    int hoursAgo;
    const char *text;
    bool internal = false;
    // Only the name is given here; the image itself is generated while seeding.
    const char *attachment = nullptr;   // file name of a demo screenshot
};

// One demo ticket. The texts go into the table as they are, so they have to satisfy its
// constraints, or the migration fails.
struct TicketSeed
{
    const char *subject;
    // One of the six values in the table's CHECK, in capitals and with spaces, such as "WAITING
    // FOR PLAYER".
    const char *status;
    const char *priority;
    // With a login, the ticket also gets an audit line for its status; with nullptr it gets none,
    // even if it is closed.
    const char *assigned;     // staff login or nullptr
    // Stored as plain text, with no reference to another table.
    const char *punishment;   // the appealed punishment or nullptr
    // Needs at least one message, because the opening and update times are read from the first and
    // the last.
    QList<Message> messages;
};

// clang-format off
const QList<TicketSeed> Tickets{
    {"Lost my inventory after the lobby restart", "OPEN", "HIGH", nullptr, nullptr, {
        {nullptr, 3, "Hi, the lobby restarted while I was trading and my whole inventory is gone.\nI had two netherite chestplates.", false, "inventory-before.png"}}},
    {"Cannot join Thornvale: outdated client", "OPEN", "NORMAL", nullptr, nullptr, {
        {nullptr, 5, "It says my client is outdated but I am on 1.21.1."}}},
    {"Appeal: chat mute from last weekend", "WAITING FOR SUPPORT", "NORMAL", "moderator", "PUN-4410", {
        {nullptr, 50, "I was muted for spam but I was only answering questions in the help channel."},
        {"moderator", 30, "Thanks, we are reviewing the chat log of that evening."},
        {"moderator", 29, "Log shows 14 identical messages in 40 seconds. Leaning towards keeping the mute.", true},
        {nullptr, 20, "I pasted the rules link for new players, that is all."}}},
    {"Claimed land was griefed", "IN PROGRESS", "URGENT", "admin", nullptr, {
        {nullptr, 8, "Someone broke into my claim at -1200 / 640 and burned the house.", false, "claim-burned.png"},
        {"admin", 6, "Rollback queued for the region; checking the block log first.", true},
        {"admin", 6, "We are on it. Please do not build there until we confirm the rollback."}}},
    {"Rank purchase not applied", "WAITING FOR PLAYER", "HIGH", "admin", nullptr, {
        {nullptr, 70, "I bought the Knight rank yesterday and still have the default rank."},
        {"admin", 60, "Could you send us the order number from the receipt e-mail?"}}},
    {"Stuck in the nether portal", "RESOLVED", "LOW", "moderator", nullptr, {
        {nullptr, 100, "Every time I log in I am inside a portal frame and it kicks me."},
        {"moderator", 96, "Moved you to spawn. You should be able to join again."},
        {nullptr, 95, "Works, thank you!"}}},
    {"Name change not showing", "CLOSED", "LOW", "moderator", nullptr, {
        {nullptr, 200, "I changed my name but the tab list still shows the old one."},
        {"moderator", 190, "Names refresh on the next login after the profile cache expires (up to 24 h)."}}},
    {"Question about the event rules", "CLOSED", "NORMAL", nullptr, nullptr, {
        {nullptr, 240, "Are teams of four allowed in the build contest?"},
        {"admin", 230, "Teams of up to three. The rules are pinned in the event channel."}}},
    {"Appeal: permanent ban for x-ray", "OPEN", "URGENT", nullptr, "PUN-3981", {
        {nullptr, 2, "My brother used my account. I never used x-ray. Please check again."}}},
    {"Shop sign eats my diamonds", "WAITING FOR SUPPORT", "HIGH", "moderator", nullptr, {
        {nullptr, 26, "The shop at market row 3 took 12 diamonds and gave nothing.", false, "shop-sign.png"},
        {"moderator", 24, "Which shop owner? The sign text would help."},
        {nullptr, 22, "Owner is on the sign in the screenshot, it is the one with the red banner."}}},
    {"Voice chat plugin crashes my game", "IN PROGRESS", "NORMAL", "admin", nullptr, {
        {nullptr, 30, "Joining the event arena with the voice mod crashes to desktop."},
        {"admin", 28, "Reproduced with mod 2.4.0 on Windows; asked the plugin team.", true}}},
    {"Refund for event ticket", "RESOLVED", "NORMAL", "admin", nullptr, {
        {nullptr, 120, "The event was cancelled, can I get the coins back?"},
        {"admin", 110, "Refunded 500 coins to your account."}}},
    {"Appeal: warning for advertising", "CLOSED", "LOW", "moderator", "PUN-4102", {
        {nullptr, 300, "I only mentioned my stream once."},
        {"moderator", 290, "The warning stays but it expires in 30 days."}}},
    {"Pet disappeared after server crash", "OPEN", "LOW", nullptr, nullptr, {
        {nullptr, 1, "My wolf Biscuit vanished after the crash this morning."}}},
};
// clang-format on

struct ReportSeed
{
    // Has to match the table's CHECK in spelling and case: "Cheating" passes, "CHEATING" does not.
    const char *category;
    const char *status;
    const char *priority;
    // Also the author of the notes, so a report with notes needs a login here.
    const char *assigned;
    // The age of the report itself; its notes and update follow half an hour later.
    int hoursAgo;
    const char *description;
    // Whether a generated picture is stored as evidence; otherwise the column is NULL.
    bool evidence;
    QList<const char *> notes;
    // An empty string while there is no outcome, not nullptr, because the column does not accept
    // NULL.
    const char *result;
};

// clang-format off
const QList<ReportSeed> Reports{
    {"Cheating", "OPEN", "HIGH", nullptr, 2, "Flying over the spawn walls in survival, no elytra.", true, {}, ""},
    {"Harassment", "INVESTIGATING", "URGENT", "moderator", 6,
     "Keeps following me and writing insults in private messages.\nHe made an alt account after I blocked him.",
     false, {"Two alts found by IP, both created yesterday.", "Chat log saved to the case folder."}, ""},
    {"Griefing", "RESOLVED", "NORMAL", "admin", 40, "Griefing near spawn: lava on the public farm.", true,
     {"Block log confirms, 212 blocks."}, "Thank you. The player was banned for 7 days and the farm was restored."},
    {"Other", "DISMISSED", "LOW", "moderator", 80, "Offensive sign text at the market.", false,
     {"Sign says 'cheap dirt', nothing offensive found."}, "We checked the sign and found no rule break."},
    {"Scam", "OPEN", "NORMAL", nullptr, 9, "Took my payment for an enchanted bow and logged off.", false, {}, ""},
    {"Cheating", "INVESTIGATING", "HIGH", "admin", 14, "Kill aura in the event arena: hits through walls.", true,
     {"Anti-cheat flagged 38 times in one match."}, ""},
    {"Harassment", "OPEN", "LOW", nullptr, 20, "Calls everyone 'noob' in global chat.", false, {}, ""},
    {"Griefing", "INVESTIGATING", "NORMAL", "moderator", 26, "Stole items from the community chest.", false, {}, ""},
    {"Scam", "RESOLVED", "HIGH", "admin", 100, "Fake giveaway asking for account passwords.", false,
     {"Reported the phishing site to the host."}, "The account was banned permanently. Never share your password."},
    {"Other", "DISMISSED", "NORMAL", "moderator", 150, "His skin is ugly.", false, {}, "Skins are the player's own choice."},
    {"Cheating", "OPEN", "URGENT", nullptr, 1, "X-ray: mines straight to every diamond vein.", true, {}, ""},
};
// clang-format on

// Fixed, so every new data folder gets the same pictures.
constexpr quint32 PictureSeed = 0xcafe70;

// The image is stored as a data URL, so it fits into a text column. The variant shifts the fixed
// seed: tickets count from 0 and reports from 100, so the two groups use different seeds.
QString picture(quint32 variant)
{
    return DataUrl{QStringLiteral("image/png"), DemoPicture::png(320, 180, PictureSeed + variant)}.toString();
}

// The order by id matters: cases pick their players by position in this list, so a stable order
// gives the same players each time.
QList<std::pair<qint64, QString>> players(const Database &database)
{
    QSqlQuery query = database.exec(QStringLiteral("SELECT id, name FROM players ORDER BY id"));
    QList<std::pair<qint64, QString>> result;
    while (query.next())
        result.append({query.value(0).toLongLong(), query.value(1).toString()});
    return result;
}

// Gives NULL both for no login and for a login without an account, and the assignee columns accept
// NULL as unassigned.
QVariant accountId(const Database &database, const char *login)
{
    if (!login)
        return {};
    QSqlQuery query = database.exec(QStringLiteral("SELECT id FROM accounts WHERE username = :name"),
                                    {{QStringLiteral(":name"), QString::fromUtf8(login)}});
    return query.next() ? query.value(0) : QVariant();
}

void addTickets(Database &database, const CaseAudit &audit, const QList<std::pair<qint64, QString>> &people,
                const QDateTime &now)
{
    // Ids are set explicitly, so the 14 tickets become 1041 to 1054. Tickets inserted later
    // without an id continue after the highest one.
    qint64 id = 1041;
    quint32 variant = 0;
    for (const TicketSeed &seed : Tickets) {
        // Spreads the tickets over the players without random numbers. With 10 players, ticket
        // 1041 gives 7287 % 10 = 7 and ticket 1042 gives 7294 % 10 = 4. The list must not be
        // empty, as its size is the divisor.
        const auto &[playerId, player] = people.at((id * 7) % people.size());
        const QDateTime opened = now.addSecs(-3600LL * seed.messages.first().hoursAgo);
        // Ten minutes after the last message: with messages from 50 to 20 hours ago, the ticket
        // opened 50 hours ago and was updated 19 hours and 50 minutes ago. An age of 0 hours would
        // put the update into the future.
        const QDateTime updated = now.addSecs(-3600LL * seed.messages.last().hoursAgo + 600);
        // The ticket comes before its messages, which refer to it by id.
        database.exec(QStringLiteral("INSERT INTO tickets (id, player_id, subject, status, priority,"
                                     " assignee_account_id, punishment, created_at, updated_at)"
                                     " VALUES (:id, :player, :subject, :status, :priority, :assignee, :punishment,"
                                     " :created, :updated)"),
                      {{QStringLiteral(":id"), id},
                       {QStringLiteral(":player"), playerId},
                       {QStringLiteral(":subject"), QString::fromUtf8(seed.subject)},
                       {QStringLiteral(":status"), QString::fromUtf8(seed.status)},
                       {QStringLiteral(":priority"), QString::fromUtf8(seed.priority)},
                       {QStringLiteral(":assignee"), accountId(database, seed.assigned)},
                       {QStringLiteral(":punishment"), seed.punishment ? QVariant(QString::fromUtf8(seed.punishment)) : QVariant()},
                       {QStringLiteral(":created"), isoTimestamp(opened)},
                       {QStringLiteral(":updated"), isoTimestamp(updated)}});
        // The trail is written in time order: the opening, then the staff messages, then the
        // status.
        audit.append(CaseAudit::Kind::Ticket, id, {opened, player, QStringLiteral("opened the ticket")});
        for (const Message &message : seed.messages) {
            const QString author = message.author ? QString::fromUtf8(message.author) : player;
            const QDateTime at = now.addSecs(-3600LL * message.hoursAgo);
            // File name and attachment are either both set or both NULL, as in TicketStore. The
            // variant advances only when a picture is made, so the three screenshots use 0, 1 and
            // 2.
            database.exec(QStringLiteral("INSERT INTO ticket_messages (ticket_id, author, written_at, body, internal,"
                                         " filename, attachment)"
                                         " VALUES (:id, :author, :at, :body, :internal, :filename, :attachment)"),
                          {{QStringLiteral(":id"), id},
                           {QStringLiteral(":author"), author},
                           {QStringLiteral(":at"), isoTimestamp(at)},
                           {QStringLiteral(":body"), QString::fromUtf8(message.text)},
                           {QStringLiteral(":internal"), message.internal},
                           {QStringLiteral(":filename"), message.attachment ? QVariant(QString::fromUtf8(message.attachment)) : QVariant()},
                           {QStringLiteral(":attachment"), message.attachment ? QVariant(picture(variant++)) : QVariant()}});
            // Staff messages are recorded, and the wording tells internal notes from answers the
            // player can see.
            if (message.author) {
                audit.append(CaseAudit::Kind::Ticket, id,
                             {at, author, message.internal ? QStringLiteral("added an internal note")
                                                           : QStringLiteral("answered the player")});
            }
        }
        // Without an assignee there is nobody to name as the actor, so the status of such a ticket
        // has no line in the trail.
        if (seed.assigned) {
            audit.append(CaseAudit::Kind::Ticket, id,
                         {updated, QString::fromUtf8(seed.assigned),
                          QStringLiteral("set the status to %1").arg(QString::fromUtf8(seed.status))});
        }
        ++id;
    }
}

void addReports(Database &database, const CaseAudit &audit, const QList<std::pair<qint64, QString>> &people,
                const QDateTime &now)
{
    // The 11 reports become 311 to 321. They may overlap with ticket ids, as the audit trail tells
    // the two apart by kind.
    qint64 id = 311;
    quint32 variant = 100;
    for (const ReportSeed &seed : Reports) {
        // Two different factors choose reporter and target. With 10 players, report 311 gives 1555
        // % 10 = 5 for the reporter and 3424 % 10 = 4 for the target. With an even number of
        // players the two positions always differ, because the gap of 6 * id + 3 is odd.
        const auto &[reporterId, reporter] = people.at((id * 5) % people.size());
        const auto &[targetId, target] = people.at((id * 11 + 3) % people.size());
        const QDateTime created = now.addSecs(-3600LL * seed.hoursAgo);
        // Half an hour after filing, so a report made one hour ago was updated 30 minutes ago. As
        // with tickets, an age of 0 hours would lie in the future.
        const QDateTime updated = created.addSecs(1800);
        // Priority, status and category have to pass the table's CHECK lists. The row is written
        // before its notes, which refer to it.
        database.exec(QStringLiteral("INSERT INTO reports (id, reporter_player_id, reported_player_id, category,"
                                     " description, evidence, status, priority, assignee_account_id, result,"
                                     " created_at, updated_at)"
                                     " VALUES (:id, :reporter, :target, :category, :description, :evidence, :status,"
                                     " :priority, :assignee, :result, :created, :updated)"),
                      {{QStringLiteral(":id"), id},
                       {QStringLiteral(":reporter"), reporterId},
                       {QStringLiteral(":target"), targetId},
                       {QStringLiteral(":category"), QString::fromUtf8(seed.category)},
                       {QStringLiteral(":description"), QString::fromUtf8(seed.description)},
                       {QStringLiteral(":evidence"), seed.evidence ? QVariant(picture(variant++)) : QVariant()},
                       {QStringLiteral(":status"), QString::fromUtf8(seed.status)},
                       {QStringLiteral(":priority"), QString::fromUtf8(seed.priority)},
                       {QStringLiteral(":assignee"), accountId(database, seed.assigned)},
                       {QStringLiteral(":result"), QString::fromUtf8(seed.result)},
                       {QStringLiteral(":created"), isoTimestamp(created)},
                       {QStringLiteral(":updated"), isoTimestamp(updated)}});
        audit.append(CaseAudit::Kind::Report, id, {created, reporter, QStringLiteral("filed the report")});
        // All notes of a report carry the update time, so two notes on the same report can be told
        // apart in order only by their ids.
        for (const char *note : seed.notes) {
            database.exec(QStringLiteral("INSERT INTO report_notes (report_id, author, written_at, body)"
                                         " VALUES (:id, :author, :at, :body)"),
                          {{QStringLiteral(":id"), id},
                           {QStringLiteral(":author"), QString::fromUtf8(seed.assigned)},
                           {QStringLiteral(":at"), isoTimestamp(updated)},
                           {QStringLiteral(":body"), QString::fromUtf8(note)}});
            audit.append(CaseAudit::Kind::Report, id,
                         {updated, QString::fromUtf8(seed.assigned), QStringLiteral("added an internal note")});
        }
        // The unassigned demo reports are all still OPEN, so no status change is left out of the
        // trail.
        if (seed.assigned) {
            audit.append(CaseAudit::Kind::Report, id,
                         {updated, QString::fromUtf8(seed.assigned),
                          QStringLiteral("set the status to %1").arg(QString::fromUtf8(seed.status))});
        }
        ++id;
    }
}

// Players are read once and shared by both kinds of case. The players come from an earlier
// migration, as do the accounts that the staff logins are matched against.
void seed(Database &database, const SeedContext &context)
{
    const CaseAudit audit(database);
    const QList<std::pair<qint64, QString>> people = players(database);
    addTickets(database, audit, people, context.now);
    addReports(database, audit, people, context.now);
}

} // namespace

// The case queue: support tickets with their conversations and attachments, player reports
// with evidence and internal notes, and one audit trail for both. It replaces the first
// ticket and report tables, which knew too few statuses and held demo rows only.
Migration cases()
{
    // The drops have no IF EXISTS, so the old tables must be present from earlier versions.
    // Allowed statuses, priorities and categories are fixed in the CHECK lists; SQLite cannot
    // alter a CHECK in place, so a new value needs a migration that rebuilds the table. Deleting a
    // player removes that player's cases with their entries, while deleting an account only clears
    // the assignee. The audit table's case_id has no reference, so its lines stay when a case is
    // deleted. The indexes on updated_at and on the parent ids support ordering cases by activity
    // and loading their entries.
    return {8, {
        QStringLiteral("DROP TABLE support_tickets"),
        QStringLiteral("DROP TABLE player_reports"),
        QStringLiteral(
            "CREATE TABLE tickets ("
            " id INTEGER PRIMARY KEY,"
            " player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
            " subject TEXT NOT NULL,"
            " status TEXT NOT NULL CHECK (status IN ('OPEN', 'IN PROGRESS', 'WAITING FOR PLAYER',"
            "  'WAITING FOR SUPPORT', 'RESOLVED', 'CLOSED')),"
            " priority TEXT NOT NULL CHECK (priority IN ('LOW', 'NORMAL', 'HIGH', 'URGENT')),"
            " assignee_account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,"
            " punishment TEXT,"
            " created_at TEXT NOT NULL,"
            " updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX tickets_updated ON tickets(updated_at)"),
        QStringLiteral(
            "CREATE TABLE ticket_messages ("
            " id INTEGER PRIMARY KEY,"
            " ticket_id INTEGER NOT NULL REFERENCES tickets(id) ON DELETE CASCADE,"
            " author TEXT NOT NULL,"
            " written_at TEXT NOT NULL,"
            " body TEXT NOT NULL,"
            " internal INTEGER NOT NULL DEFAULT 0,"
            " filename TEXT,"
            " attachment TEXT)"),
        QStringLiteral("CREATE INDEX ticket_messages_ticket ON ticket_messages(ticket_id)"),
        QStringLiteral(
            "CREATE TABLE reports ("
            " id INTEGER PRIMARY KEY,"
            " reporter_player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
            " reported_player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
            " category TEXT NOT NULL CHECK (category IN ('Cheating', 'Harassment', 'Griefing', 'Scam', 'Other')),"
            " description TEXT NOT NULL,"
            " evidence TEXT,"
            " status TEXT NOT NULL CHECK (status IN ('OPEN', 'INVESTIGATING', 'RESOLVED', 'DISMISSED')),"
            " priority TEXT NOT NULL CHECK (priority IN ('LOW', 'NORMAL', 'HIGH', 'URGENT')),"
            " assignee_account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,"
            " result TEXT NOT NULL DEFAULT '',"
            " created_at TEXT NOT NULL,"
            " updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX reports_updated ON reports(updated_at)"),
        QStringLiteral(
            "CREATE TABLE report_notes ("
            " id INTEGER PRIMARY KEY,"
            " report_id INTEGER NOT NULL REFERENCES reports(id) ON DELETE CASCADE,"
            " author TEXT NOT NULL,"
            " written_at TEXT NOT NULL,"
            " body TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX report_notes_report ON report_notes(report_id)"),
        // The actor is kept as a name: the trail outlives accounts.
        QStringLiteral(
            "CREATE TABLE case_audit ("
            " id INTEGER PRIMARY KEY,"
            " kind TEXT NOT NULL CHECK (kind IN ('ticket', 'report')),"
            " case_id INTEGER NOT NULL,"
            " at TEXT NOT NULL,"
            " actor TEXT NOT NULL,"
            " entry TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX case_audit_case ON case_audit(kind, case_id)"),
    }, seed};
}

} // namespace devserver::SchemaSteps
