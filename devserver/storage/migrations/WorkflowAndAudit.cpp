/*
 * Makes the tables for staff workflow and fills most of them with demo rows that agree with one
 * another. The step returns its SQL statements together with seed, and seed writes to columns and
 * tables those statements make, so the statements have to run first. Seeding goes through one
 * Database, with the clock, the hasher and the demo password taken from the SeedContext, so stored
 * dates are relative to the moment of seeding. Board tasks and positions are kept as whole JSON
 * bodies beside an id and a sort number, while applications are spread over columns, with JSON for
 * their lists.
 */
#include "SchemaSteps.h"

#include "auth/PasswordHasher.h"
#include "auth/Permissions.h"
#include "common/Timestamp.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace devserver::SchemaSteps {

namespace {

// An array is written as an array and everything else goes through toObject(), so a bare string,
// number or null would come out as {}. The callers here pass objects and arrays. An empty array
// gives [], which the NOT NULL columns accept.
QString jsonText(const QJsonValue &value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Counts calendar days and drops the time: with now on 2025-12-30, 3 gives 2026-01-02 and -7 gives
// 2025-12-23.
QString day(const QDateTime &now, int days)
{
    return now.date().addDays(days).toString(Qt::ISODate);
}

// Returns 0 when no account has the name; addAuditLines turns that 0 into a NULL actor instead of
// a reference to a row that does not exist.
qint64 accountId(Database &database, const QString &username)
{
    QSqlQuery query = database.exec(QStringLiteral("SELECT id FROM accounts WHERE username = :name"),
                                    {{QStringLiteral(":name"), username}});
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Role levels, and two more staff members besides the demo accounts: a support helper who may
// read the staff list, and a suspended builder, so the Users page shows more than its readers.
void addStaff(Database &database, const SeedContext &context)
{
    // These roles must already exist: an UPDATE that matches no row changes nothing and adds none.
    // Without it they would all stay at the column's default of 0.
    const QList<std::pair<QString, int>> levels{{QStringLiteral("ADMIN"), 100}, {QStringLiteral("MODERATOR"), 50},
                                                {QStringLiteral("PLAYER"), 0}};
    for (const auto &[name, level] : levels) {
        database.exec(QStringLiteral("UPDATE roles SET level = :level WHERE name = :name"),
                      {{QStringLiteral(":level"), level}, {QStringLiteral(":name"), name}});
    }
    // Level 20 places SUPPORT between PLAYER at 0 and MODERATOR at 50. The new id is kept because
    // both the permission and the two memberships below refer to it.
    const qint64 support = database.exec(QStringLiteral("INSERT INTO roles (name, staff, level) VALUES ('SUPPORT', 1, 20)"))
                               .lastInsertId().toLongLong();
    // The one permission this step gives the role, written through toString() so that the stored
    // text follows the constant.
    database.exec(QStringLiteral("INSERT INTO role_permissions (role_id, permission) VALUES (:role, :permission)"),
                  {{QStringLiteral(":role"), support}, {QStringLiteral(":permission"), Permission::UsersRead.toString()}});

    struct Member { QString username; QString status; };
    for (const Member &member : {Member{QStringLiteral("lumen"), QStringLiteral("active")},
                                 Member{QStringLiteral("builder"), QStringLiteral("suspended")}}) {
        // Both accounts get the demo password, hashed separately for each. The status is given
        // outright, since the column's default would make builder active.
        const qint64 id = database.exec(QStringLiteral(
            "INSERT INTO accounts (username, email, password_hash, created_at, status)"
            " VALUES (:username, :email, :hash, :created, :status)"),
            {{QStringLiteral(":username"), member.username},
             {QStringLiteral(":email"), member.username + QStringLiteral("@velmora.test")},
             {QStringLiteral(":hash"), context.hasher.hash(context.demoPassword)},
             {QStringLiteral(":created"), isoTimestamp(context.now)},
             {QStringLiteral(":status"), member.status}}).lastInsertId().toLongLong();
        // Suspension lies in the account's status alone: builder holds the SUPPORT role just as
        // lumen does.
        database.exec(QStringLiteral("INSERT INTO account_roles (account_id, role_id) VALUES (:account, :role)"),
                      {{QStringLiteral(":account"), id}, {QStringLiteral(":role"), support}});
    }
}

void addTasks(Database &database, const SeedContext &context)
{
    // The assignee is a username kept as text inside the JSON body, so no foreign key ties it to
    // accounts; an empty one means nobody. A negative dueInDays means no due date.
    struct Task { const char *title; const char *description; const char *assignee; int dueInDays; const char *priority; const char *stage; };
    static const Task tasks[] = {
        {"Plan the winter event", "Map, rewards and the schedule for the holiday week.", "admin", 20, "High", "Backlog"},
        {"Review the anti-cheat rules", "Collect false positives from the last month.", "", -1, "Low", "Backlog"},
        {"Rotate the lobby banners", "New artwork from the build team.", "moderator", 3, "Normal", "To do"},
        {"Fix the spawn portal in Thornvale", "Players fall through the frame after a restart.", "admin", 1, "Urgent", "To do"},
        {"Write the staff onboarding guide", "Ranks, tools and the first week.", "moderator", 10, "Normal", "In progress"},
        {"Migrate the shop to the new economy", "Prices in the new currency; keep old receipts.", "admin", 5, "High", "In progress"},
        {"Translate the rules into German", "", "lumen", -1, "Low", "Review"},
        {"Survival map reset announcement", "News article and chat notice.", "moderator", 2, "Urgent", "Review"},
        {"Update the server icons", "", "admin", -1, "Normal", "Done"},
        {"Close the autumn build contest", "Winners announced and rewarded.", "moderator", -5, "High", "Done"},
    };
    int sort = 0;
    for (const Task &task : tasks) {
        // The counter rises here, before it is stored, so id and sort agree: the first task gets
        // task-01 and 1, the last task-10 and 10. Padding to two digits keeps the ids in the same
        // order when compared as text, up to 99.
        const QString id = QStringLiteral("task-%1").arg(++sort, 2, 10, QLatin1Char('0'));
        // Every key is present even without a value: a dueInDays of 3 becomes the date three days
        // after seeding, -1 an empty string. The single history line is dated a week before
        // seeding.
        const QJsonObject body{
            {"id", id},
            {"title", QString::fromUtf8(task.title)},
            {"description", QString::fromUtf8(task.description)},
            {"assignee", QString::fromUtf8(task.assignee)},
            {"due", task.dueInDays < 0 ? QString() : day(context.now, task.dueInDays)},
            {"priority", QString::fromUtf8(task.priority)},
            {"stage", QString::fromUtf8(task.stage)},
            {"history", QJsonArray{QStringLiteral("%1 · admin created the task").arg(day(context.now, -7))}},
        };
        database.exec(QStringLiteral("INSERT INTO board_tasks (id, sort, body) VALUES (:id, :sort, :body)"),
                      {{QStringLiteral(":id"), id}, {QStringLiteral(":sort"), sort}, {QStringLiteral(":body"), jsonText(body)}});
    }
}

// The options are one text with a choice on each line. Questions of another kind leave the
// argument out and store an empty string under the key.
QJsonObject question(const QString &id, const QString &label, const QString &kind, bool required,
                     const QString &options = QString())
{
    return {{"id", id}, {"label", label}, {"kind", kind}, {"required", required}, {"options", options}};
}

void addRecruitment(Database &database)
{
    // The sample answers further down repeat these labels word for word and do not carry the
    // question ids, so a label changed here must be changed there too.
    const QJsonArray moderatorForm{
        question(QStringLiteral("q-mod-age"), QStringLiteral("How old are you?"), QStringLiteral("number"), true),
        question(QStringLiteral("q-mod-why"), QStringLiteral("Why do you want to join the team?"), QStringLiteral("long"), true),
        question(QStringLiteral("q-mod-hours"), QStringLiteral("Hours per week"), QStringLiteral("choice"), true,
                 QStringLiteral("Under 5\n5 to 10\nMore than 10")),
        question(QStringLiteral("q-mod-before"), QStringLiteral("Have you moderated before?"), QStringLiteral("boolean"), false),
    };
    const QJsonArray builderForm{
        question(QStringLiteral("q-build-portfolio"), QStringLiteral("Link to your portfolio"), QStringLiteral("text"), true),
        question(QStringLiteral("q-build-style"), QStringLiteral("Preferred style"), QStringLiteral("choice"), false,
                 QStringLiteral("Medieval\nModern\nFantasy")),
    };
    const QJsonObject positions[] = {
        {{"id", "pos-moderator"}, {"title", "Moderator"},
         {"description", "Keep the chat friendly and handle reports.\nAt least 16 years old."}, {"open", true},
         {"questions", moderatorForm}},
        {{"id", "pos-builder"}, {"title", "Builder"},
         {"description", "Build lobbies and event maps with the build team."}, {"open", true}, {"questions", builderForm}},
    };
    int sort = 0;
    for (const QJsonObject &position : positions) {
        // The id column is read back out of the body, so the two cannot differ.
        database.exec(QStringLiteral("INSERT INTO recruitment_positions (id, sort, body) VALUES (:id, :sort, :body)"),
                      {{QStringLiteral(":id"), position.value("id").toString()}, {QStringLiteral(":sort"), ++sort},
                       {QStringLiteral(":body"), jsonText(position)}});
    }

    // The moderator flag picks both the form that is answered and the title; false means Builder.
    // Submitted rows have rating 0, the others 1 to 5.
    struct Applicant { const char *player; const char *status; int rating; bool moderator; };
    static const Applicant applicants[] = {
        {"Brightwing", "Submitted", 0, true},        {"CopperFox", "Under review", 3, true},
        {"Mossling", "Interview", 4, true},          {"Quillhart", "Decision pending", 4, true},
        {"Tidewalker", "Accepted", 5, true},         {"Ashgrove", "Rejected", 1, true},
        {"Lanternjaw", "Submitted", 0, false},       {"Stonepetal", "Under review", 2, false},
        {"Wrenfield", "Interview", 3, false},        {"Emberlynn", "Submitted", 0, true},
        {"Hollowreed", "Under review", 2, false},    {"Frostmere", "Submitted", 0, false},
    };
    // The loop over the positions left the counter at 2; without the reset the first applicant
    // would become app-03.
    sort = 0;
    for (const Applicant &applicant : applicants) {
        ++sort;
        const QString player = QString::fromUtf8(applicant.player);
        QJsonArray answers;
        if (applicant.moderator) {
            // The age stays within 16 to 22, so it respects the minimum in the position's
            // description: applicant 6 is 22, applicant 10 is 19. Odd numbers choose 5 to 10
            // hours, even ones more. The last question is optional, so only multiples of 3 answer
            // it.
            answers = {QJsonObject{{"label", "How old are you?"}, {"value", QString::number(16 + sort % 7)}},
                       QJsonObject{{"label", "Why do you want to join the team?"},
                                   {"value", "I play every day and want to help new players find their way."}},
                       QJsonObject{{"label", "Hours per week"}, {"value", sort % 2 ? "5 to 10" : "More than 10"}},
                       QJsonObject{{"label", "Have you moderated before?"}, {"value", sort % 3 ? "" : "yes"}}};
        } else {
            // The style may stay empty because its question is not required: applicant 7 answers
            // Fantasy, applicant 8 nothing.
            answers = {QJsonObject{{"label", "Link to your portfolio"}, {"value", "https://example.org/" + player.toLower()}},
                       QJsonObject{{"label", "Preferred style"}, {"value", sort % 2 ? "Fantasy" : ""}}};
        }
        // Stays empty except for the two applicants in the Interview stage, Mossling and
        // Wrenfield; the other ten store [].
        QJsonArray messages;
        if (QLatin1String(applicant.status) == QLatin1String("Interview"))
            messages.append(QJsonObject{{"author", "moderator"}, {"text", "Could you join a voice call on Friday at 18:00?"}});
        // An application holds the position's title as text, not its id, so renaming a position
        // does not reach the applications already stored.
        database.exec(QStringLiteral(
            "INSERT INTO recruitment_applications (id, sort, title, player, status, rating, answers, notes, audit, messages)"
            " VALUES (:id, :sort, :title, :player, :status, :rating, :answers, '[]', :audit, :messages)"),
            {{QStringLiteral(":id"), QStringLiteral("app-%1").arg(sort, 2, 10, QLatin1Char('0'))},
             {QStringLiteral(":sort"), sort},
             {QStringLiteral(":title"), applicant.moderator ? QStringLiteral("Moderator") : QStringLiteral("Builder")},
             {QStringLiteral(":player"), player},
             {QStringLiteral(":status"), QString::fromUtf8(applicant.status)},
             {QStringLiteral(":rating"), applicant.rating},
             {QStringLiteral(":answers"), jsonText(answers)},
             {QStringLiteral(":audit"), jsonText(QJsonArray{QStringLiteral("%1 applied").arg(player)})},
             {QStringLiteral(":messages"), jsonText(messages)}});
    }
}

void addAuditLines(Database &database, const SeedContext &context)
{
    // Both accounts have to come from an earlier step, as this one adds only lumen and builder. If
    // one is missing, its lines are still written, without an actor.
    const qint64 admin = accountId(database, QStringLiteral("admin"));
    const qint64 moderator = accountId(database, QStringLiteral("moderator"));
    struct Line { qint64 actor; int minutesAgo; const char *action; };
    // Listed from oldest to newest, so that the ids rise with the times. The texts describe what
    // the other seed functions store, such as lumen's role, builder's suspension and the contest
    // task in Done; keep them in step.
    const Line lines[] = {
        {0, 60 * 24 * 3, "Removed the staff account of a former builder"},
        {admin, 60 * 24 * 2, "Granted SUPPORT to lumen"},
        {moderator, 60 * 5, "Moved task \"Close the autumn build contest\" to Done"},
        {admin, 30, "Suspended builder"},
    };
    for (const Line &line : lines) {
        // Minutes become negative seconds: 300 minutes ago is 18000 seconds before now. An actor
        // of 0 is bound as NULL, the same state that ON DELETE SET NULL leaves when an account is
        // removed.
        database.exec(QStringLiteral("INSERT INTO staff_audit (created_at, actor_id, action) VALUES (:at, :actor, :action)"),
                      {{QStringLiteral(":at"), isoTimestamp(context.now.addSecs(-60 * line.minutesAgo))},
                       {QStringLiteral(":actor"), line.actor ? QVariant(line.actor) : QVariant()},
                       {QStringLiteral(":action"), QString::fromUtf8(line.action)}});
    }
}

void seed(Database &database, const SeedContext &context)
{
    // The rows are plain INSERTs, several with fixed ids such as task-01, so a second run on the
    // same database would fail on the primary keys. Recruitment needs no context because its rows
    // hold neither dates nor accounts.
    addStaff(database, context);
    addTasks(database, context);
    addRecruitment(database);
    addAuditLines(database, context);
}

} // namespace

// The project board, recruitment, the staff audit trail and the accounts' security history;
// staff accounts gain a status and roles a level.
Migration workflowAndAudit()
{
    // The number matches the step's place in SchemaSteps.h. The defaults give existing rows a
    // value for the new NOT NULL columns. The two logs treat a deleted account differently:
    // staff_audit keeps the line and clears its actor, security_events loses its rows along with
    // the account. The latter gets no demo rows.
    return {7, {
        QStringLiteral("ALTER TABLE accounts ADD COLUMN status TEXT NOT NULL DEFAULT 'active'"),
        QStringLiteral("ALTER TABLE roles ADD COLUMN level INTEGER NOT NULL DEFAULT 0"),
        // Tasks are kept as sent, fields this server does not know included.
        QStringLiteral(
            "CREATE TABLE board_tasks ("
            " id TEXT PRIMARY KEY,"
            " sort INTEGER NOT NULL,"
            " body TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE recruitment_positions ("
            " id TEXT PRIMARY KEY,"
            " sort INTEGER NOT NULL,"
            " body TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE recruitment_applications ("
            " id TEXT PRIMARY KEY,"
            " sort INTEGER NOT NULL,"
            " title TEXT NOT NULL,"
            " player TEXT NOT NULL,"
            " status TEXT NOT NULL,"
            " rating INTEGER NOT NULL DEFAULT 0,"
            " answers TEXT NOT NULL,"
            " notes TEXT NOT NULL,"
            " audit TEXT NOT NULL,"
            " messages TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE staff_audit ("
            " id INTEGER PRIMARY KEY,"
            " created_at TEXT NOT NULL,"
            " actor_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,"
            " action TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE security_events ("
            " id INTEGER PRIMARY KEY,"
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " created_at TEXT NOT NULL,"
            " action TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX security_events_account ON security_events(account_id)"),
    }, seed};
}

} // namespace devserver::SchemaSteps
