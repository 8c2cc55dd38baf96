/*
 * Creates the tables for hub accounts, punishment records, audit entries, game metrics and
 * moderation rights, and fills them with a repeatable demo population. The seed first gathers
 * existing players, then invents names up to a fixed total, then gives out ids by position, and
 * only then writes each account with its records and metrics. The roles and players tables must be
 * filled beforehand, as grants and linked accounts are read from them. One random generator with a
 * fixed start value is passed through the whole run, so an added, removed or moved draw changes
 * what follows it.
 */
#include "SchemaSteps.h"

#include "common/Timestamp.h"
#include "storage/Database.h"
#include "storage/PlayerAccountStore.h"

#include <QRandomGenerator>
#include <QSet>

namespace devserver::SchemaSteps {

namespace {

// Enough accounts that a broad search hits the answer cap.
constexpr int DemoAccountCount = 3200;
// Start value of the generator. With the same players and the same build, names, ranks and records
// come out the same each time; only the times move with the context's clock.
constexpr quint32 AccountSeed = 0xacc0417;
constexpr qint64 MinuteMs = 60 * 1000;
// The 64-bit type matters: 800 days are 69,120,000,000 ms, far beyond a 32-bit integer.
constexpr qint64 DayMs = 24 * 60 * MinuteMs;

// Holds non-ASCII letters, so entries must be read with fromUtf8. The list also supplies the
// second half of joined names.
const char *const Stems[] = {"Zoë", "Ondřej", "Łukasz", "Søren", "Jürgen", "Élodie", "Anaïs", "Dvořák", "Mikuláš",
                             "Notch", "N0tch", "Steve", "Alex", "Lily", "l1ly", "IIly", "Olly", "0lly", "Kai",
                             "Mira", "Yuki", "Hana", "Artem", "Oksana", "Taras", "Petra", "Ivo", "Bram", "Sven",
                             "Freya", "Creeper", "Enderman", "Redstone", "Diamond", "Obsidian", "Pickaxe", "Nether",
                             "Wither", "Axolotl", "Warden", "Slime", "Blaze", "Piglin", "Strider", "Ghast"};
// Entries are drawn with equal chance, so the repeats act as weights: "Player" fills four of eight
// places and comes up about half the time. Ranks, languages and domains are read as Latin-1 and
// should stay ASCII.
const char *const Ranks[] = {"Player", "Player", "Player", "Player", "VIP", "VIP+", "Legend", "Builder"};
const char *const Languages[] = {"en-GB", "cs-CZ", "sk-SK", "ru-RU", "uk-UA", "ja-JP", "", "de-DE"};
// These names are reserved for examples and testing or lie under the reserved .test ending, so a
// generated address cannot reach a real mailbox.
const char *const Domains[] = {"example.com", "mail.test", "posta.test", "pochta.test"};

// Names in the styles players pick: accents, digits, underscores and look-alikes.
QString accountName(QRandomGenerator &random)
{
    // The upper limit of bounded is exclusive, so the index stays inside the array.
    QString name = QString::fromUtf8(Stems[random.bounded(int(std::size(Stems)))]);
    // Seven equally likely shapes. For the stem "Kai" they give, for example, Kai, Kai_42,
    // Kai1234, xXKaiXx, kai__, _Kai7 and KaiMira. Names can repeat; the caller has to reject
    // duplicates.
    switch (random.bounded(7)) {
    case 0: return name;
    case 1: return name + QLatin1Char('_') + QString::number(random.bounded(1, 100));
    case 2: return name + QString::number(random.bounded(1, 10000));
    case 3: return QStringLiteral("xX") + name + QStringLiteral("Xx");
    case 4: return name.toLower() + QStringLiteral("__");
    case 5: return QLatin1Char('_') + name + QString::number(random.bounded(10));
    default: return name + QString::fromUtf8(Stems[random.bounded(int(std::size(Stems)))]);
    }
}

// Derives an ASCII address from a name. Compatibility decomposition splits an accented letter into
// its base letter and a mark, and the filter then drops the mark: "Dvořák" gives "dvorak". Letters
// without a decomposition vanish whole, so "Søren" gives "sren".
QString emailFor(const QString &name, QRandomGenerator &random)
{
    QString local = name.normalized(QString::NormalizationForm_KD).toLower();
    local.removeIf([](QChar c) { return c.unicode() > 0x7f || !(c.isLetterOrNumber() || c == QLatin1Char('_')); });
    // A name written entirely in another script, such as Cyrillic, has nothing left after the
    // filter and needs a substitute.
    if (local.isEmpty())
        local = QStringLiteral("player");
    // The number runs from 100 to 999. Addresses are not checked for duplicates, and the email
    // column has no unique constraint, so two accounts may share one.
    return local + QLatin1Char('.') + QString::number(random.bounded(100, 1000)) + QLatin1Char('@')
        + QLatin1String(Domains[random.bounded(int(std::size(Domains)))]);
}

// An account held in memory until the whole list is known, since the id depends on the final
// position.
struct Account
{
    // Left empty while names are gathered and filled in by the numbering loop; it must be set
    // before insertAccount runs.
    QString id;
    QString name;
    QVariant playerId;   // the linked Minecraft profile, or null
};

// Writes one account row and draws its staff role, rank, language and join time. The values in the
// braced list are evaluated from left to right, so reordering the bindings would change the
// generated data.
void insertAccount(const Database &database, const Account &account, const QString &email, QRandomGenerator &random,
                   const QDateTime &now)
{
    // Rolls 0 and 1 give a moderator, 2 and 3 a helper, 4 a builder, and 5 to 99 fall through to
    // the last branch: 2, 2, 1 and 95 percent.
    const int roll = random.bounded(100);
    const QString staffRole = roll < 2 ? QStringLiteral("moderator") : roll < 4 ? QStringLiteral("helper")
                            : roll < 5 ? QStringLiteral("builder") : QStringLiteral("");
    // The fold columns hold case-folded copies of name and email, so a lookup has to fold its
    // search term in the same way. Join times fall within the last 3 * 365 days.
    database.exec(QStringLiteral(
        "INSERT INTO player_accounts (id, name, name_fold, email, email_fold, rank, staff_role, language, joined_at,"
        " player_id) VALUES (:id, :name, :fold, :email, :emailFold, :rank, :role, :language, :joined, :player)"),
        {{QStringLiteral(":id"), account.id},
         {QStringLiteral(":name"), account.name},
         {QStringLiteral(":fold"), account.name.toCaseFolded()},
         {QStringLiteral(":email"), email},
         {QStringLiteral(":emailFold"), email.toCaseFolded()},
         {QStringLiteral(":rank"), QLatin1String(Ranks[random.bounded(int(std::size(Ranks)))])},
         {QStringLiteral(":role"), staffRole},
         {QStringLiteral(":language"), QLatin1String(Languages[random.bounded(int(std::size(Languages)))])},
         {QStringLiteral(":joined"), isoTimestamp(now.addSecs(-qint64(random.bounded(3 * 365 * 86400))))},
         {QStringLiteral(":player"), account.playerId}});
}

// One punishment record; issuedAt null makes a legacy record, whose end is unknown.
struct Record
{
    const char *kind;
    const char *reason;
    // Display text only. The end time is computed from lengthMs, so both must be changed together.
    const char *duration;
    qint64 issuedAgoMs;          // -1: legacy, no issue time
    // Not looked at for legacy records, whose expiry is unknown whatever stands here.
    qint64 lengthMs;             // -1: permanent; 0: no end time
    // A non-null value marks the record as revoked; the entries below set it together with
    // revokeReason.
    const char *revokedBy = nullptr;
    const char *revokeReason = nullptr;
};

// Writes one record and, unless it is legacy, its audit entries. The account row must already
// exist, and the caller must supply a number not used before, because the table does not enforce
// uniqueness.
void insertRecord(const Database &database, const QString &accountId, const Record &record, int number,
                  const QDateTime &now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const bool legacy = record.issuedAgoMs < 0;
    const qint64 issued = legacy ? nowMs - 800 * DayMs : nowMs - record.issuedAgoMs;
    // Legacy is tested first, so the imported ban with -1 for both values becomes "unknown" and
    // not "permanent".
    const QString expiry = legacy || record.lengthMs == 0 ? QStringLiteral("unknown")
                         : record.lengthMs < 0            ? QStringLiteral("permanent")
                                                          : QStringLiteral("at");
    const bool revoked = record.revokedBy != nullptr;
    // expires_at is set only when expiry is "at". The 7-day mute issued 2 days ago ends 5 days
    // from now, while the 30-day ban issued 60 days ago ended 30 days ago. A revocation is placed
    // two hours after the issue time.
    database.exec(QStringLiteral(
        "INSERT INTO player_records (account_id, punishment_number, kind, reason, duration, author, issued_at,"
        " expiry, expires_at, date, revoked_at, revoked_by, revoke_reason) VALUES (:account, :number, :kind, :reason,"
        " :duration, :author, :issued, :expiry, :expires, :date, :revokedAt, :revokedBy, :revokeReason)"),
        {{QStringLiteral(":account"), accountId},
         // Legacy imports came without a number of their own.
         {QStringLiteral(":number"), legacy ? QStringLiteral("") : QString::number(40000 + number)},
         {QStringLiteral(":kind"), QLatin1String(record.kind)},
         {QStringLiteral(":reason"), QString::fromUtf8(record.reason)},
         {QStringLiteral(":duration"), QString::fromUtf8(record.duration)},
         {QStringLiteral(":author"), legacy ? QStringLiteral("console") : QStringLiteral("moderator")},
         {QStringLiteral(":issued"), legacy ? QVariant() : QVariant(issued)},
         {QStringLiteral(":expiry"), expiry},
         {QStringLiteral(":expires"), expiry == QLatin1String("at") ? QVariant(issued + record.lengthMs) : QVariant()},
         {QStringLiteral(":date"), isoTimestamp(QDateTime::fromMSecsSinceEpoch(issued, Qt::UTC))},
         {QStringLiteral(":revokedAt"), revoked ? QVariant(issued + 2 * 3600 * 1000) : QVariant()},
         {QStringLiteral(":revokedBy"), revoked ? QString::fromUtf8(record.revokedBy) : QStringLiteral("")},
         {QStringLiteral(":revokeReason"), revoked ? QString::fromUtf8(record.revokeReason) : QStringLiteral("")}});
    if (legacy)
        return;   // imported without a trail
    // Uses the same 40000 + number as the row above, so the trail names the right record: number 2
    // gives "BAN #40002".
    const QString title = QStringLiteral("%1 #%2").arg(QLatin1String(record.kind)).arg(40000 + number);
    PlayerAccountStore store(database);
    const auto audit = [&](qint64 at, const QString &actor, const QString &action, const QString &detail) {
        store.addAudit(accountId, {isoTimestamp(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC)), actor, action, detail});
    };
    audit(issued, QStringLiteral("moderator"), title + QStringLiteral(" issued"), QString::fromUtf8(record.reason));
    // Repeats the two-hour offset of revoked_at; the two must match or the trail would contradict
    // the record.
    if (revoked) {
        audit(issued + 2 * 3600 * 1000, QString::fromUtf8(record.revokedBy), title + QStringLiteral(" revoked"),
              QString::fromUtf8(record.revokeReason));
    }
}

// Records in every kind and state, so each status and fallback can be seen.
const Record Showcase[] = {
    {"MUTE", "Spamming trade offers in global chat", "7 days", 2 * DayMs, 7 * DayMs},
    {"BAN", "X-ray texture pack", "30 days", 60 * DayMs, 30 * DayMs},
    {"BAN", "Suspected fly hack", "24 hours", 20 * DayMs, DayMs, "admin", "Lag spike, cleared after review"},
    {"BAN", "Griefing at spawn (imported)", "Permanent", -1, -1},
    {"WARN", "Caps lock in chat", "", 10 * DayMs, 0},
    {"WARN", "Offensive sign text", "", 40 * DayMs, 0, "admin", "Sign belonged to another player"},
    {"KICK", "AFK farm running during the event", "", 5 * DayMs, 0},
    {"NOTE", "Asked about an appeal via ticket; told to wait for the mute to end.", "", DayMs, 0},
    {"NOTE", "Parent contacted support about the account.", "", 90 * DayMs, 0},
};

// One of these is picked for a small share of ordinary accounts. The timed entries have run out by
// the time of the seed, such as the 7-day ban issued 15 days ago, while the ban with length -1 has
// no end.
const Record Occasional[] = {
    {"WARN", "Advertising another server", "", 12 * DayMs, 0},
    {"MUTE", "Insulting other players", "1 hour", 3 * DayMs, 3600 * 1000},
    {"BAN", "Duplication exploit", "7 days", 15 * DayMs, 7 * DayMs},
    {"MUTE", "Flooding chat", "10 minutes", 9 * DayMs, 10 * MinuteMs, "moderator", "Appeal accepted"},
    {"NOTE", "Helpful in the new-player channel.", "", 30 * DayMs, 0},
    {"BAN", "Ban evasion", "Permanent", 100 * DayMs, -1},
};

// Game statistics of a linked account; fractions and the odd missing key as the game sends them.
void addMetrics(const Database &database, const QString &accountId, QRandomGenerator &random)
{
    // All values are drawn before the loop starts, so leaving out a key does not alter the other
    // values of this account. Counts are whole numbers cast to double for the REAL column;
    // distance and flight time are drawn as fractions.
    const QList<QPair<QString, double>> values{
        {QStringLiteral("playTimeSeconds"), double(random.bounded(60, 4000000))},
        {QStringLiteral("blocksMined"), double(random.bounded(0, 3000000))},
        {QStringLiteral("blocksPlaced"), double(random.bounded(0, 2000000))},
        {QStringLiteral("distanceWalked"), random.bounded(5000000.0)},
        {QStringLiteral("flightTime"), random.bounded(20000.0)},
        {QStringLiteral("exploredArea"), double(random.bounded(0, 90000))},
        {QStringLiteral("mobsDefeated"), double(random.bounded(0, 60000))},
        {QStringLiteral("deaths"), double(random.bounded(0, 3000))},
        {QStringLiteral("questsCompleted"), double(random.bounded(0, 400))},
    };
    for (const auto &[key, value] : values) {
        // Skips about one key in twenty. A skipped key has no row at all, which a reader must tell
        // apart from a stored zero.
        if (random.bounded(20) == 0)
            continue;
        database.exec(QStringLiteral("INSERT INTO player_metrics (account_id, key, value) VALUES (:account, :key, :value)"),
                      {{QStringLiteral(":account"), accountId}, {QStringLiteral(":key"), key},
                       {QStringLiteral(":value"), value}});
    }
}

void seed(Database &database, const SeedContext &context)
{
    // The role id is looked up by name. If the role does not exist, the SELECT yields nothing and
    // no grant is written, without an error.
    database.exec(QStringLiteral(
        "INSERT INTO moderation_grants (role_id, can_create, can_revoke, can_note, read_email)"
        " SELECT id, 1, 1, 1, 1 FROM roles WHERE name = 'ADMIN'"));
    // Moderators may create punishments and notes, but may neither revoke nor read email
    // addresses.
    database.exec(QStringLiteral(
        "INSERT INTO moderation_grants (role_id, can_create, can_revoke, can_note, read_email)"
        " SELECT id, 1, 0, 1, 0 FROM roles WHERE name = 'MODERATOR'"));

    QRandomGenerator random(AccountSeed);
    QList<Account> accounts;
    // Holds case-folded names, so "Kai" and "kai" count as the same, while "Zoë" and "Zoe" remain
    // distinct.
    QSet<QString> taken;
    // Every Minecraft player of the network has a hub account under the same name.
    QSqlQuery players = database.exec(QStringLiteral("SELECT id, name FROM players ORDER BY id"));
    // Existing players come first and in id order, which keeps their positions, and so their
    // account ids, stable between runs.
    while (players.next()) {
        const QString name = players.value(1).toString();
        taken.insert(name.toCaseFolded());
        accounts.append({QString(), name, players.value(0)});
    }
    // The total includes the linked players. If there are already 3200 or more of them, all are
    // kept and no names are invented.
    while (accounts.size() < DemoAccountCount) {
        const QString name = accountName(random);
        if (taken.contains(name.toCaseFolded()))
            continue;
        taken.insert(name.toCaseFolded());
        accounts.append({QString(), name, QVariant()});
    }
    // Imported accounts kept their old ids, which need encoding in a path.
    for (int i = 0; i < accounts.size(); ++i) {
        // The position makes each id unique. Position 0 gives "acc-100000"; position 407 gives
        // "legacy:", the name and "+407 #2", since 407 % 9 is 2.
        accounts[i].id = i % 400 == 7 ? QStringLiteral("legacy:%1+%2 #%3").arg(accounts[i].name).arg(i).arg(i % 9)
                                      : QStringLiteral("acc-%1").arg(100000 + i);
    }

    // Runs on across all accounts so that record numbers do not repeat. A legacy record uses up a
    // number without storing it, which leaves gaps in the sequence.
    int number = 0;
    for (int i = 0; i < accounts.size(); ++i) {
        const Account &account = accounts.at(i);
        // The account row goes in first, as records, audit entries and metrics refer to it.
        insertAccount(database, account, emailFor(account.name, random), random, context.now);
        // The first account and those with a legacy id get the full showcase. The test i % 400 ==
        // 7 has to match the one in the numbering loop. With 3200 accounts that is positions 0, 7,
        // 407 and so on up to 2807: nine accounts.
        if (i == 0 || i % 400 == 7) {
            for (const Record &record : Showcase)
                insertRecord(database, account.id, record, ++number, context.now);
        } else if (random.bounded(100) < 12) {
            // Reached by about 12 percent of the remaining accounts, each of which gets a single
            // record.
            const Record &record = Occasional[random.bounded(int(std::size(Occasional)))];
            insertRecord(database, account.id, record, ++number, context.now);
        }
        // Invented accounts have no Minecraft profile and therefore no metrics.
        if (!account.playerId.isNull())
            addMetrics(database, account.id, random);
    }
}

} // namespace

// Hub accounts of the players, their punishments and notes, their audit trail and game
// statistics, and what each staff role may do to them.
Migration playerAccounts()
{
    // Referenced tables come before those that point at them. A player can be linked to one
    // account at most, while any number of accounts may have a null player_id. With foreign keys
    // enforced, deleting a player only clears the link, whereas deleting an account removes its
    // records, audit entries and metrics. In player_records, issued_at, expires_at and revoked_at
    // are milliseconds since the epoch, while date is timestamp text.
    return {5, {
        QStringLiteral(
            "CREATE TABLE player_accounts ("
            " id TEXT PRIMARY KEY,"
            " name TEXT NOT NULL,"
            " name_fold TEXT NOT NULL,"
            " email TEXT NOT NULL,"
            " email_fold TEXT NOT NULL,"
            " rank TEXT NOT NULL,"
            " staff_role TEXT NOT NULL DEFAULT '',"
            " language TEXT NOT NULL DEFAULT '',"
            " joined_at TEXT NOT NULL,"
            " player_id INTEGER UNIQUE REFERENCES players(id) ON DELETE SET NULL)"),
        QStringLiteral("CREATE INDEX player_accounts_name ON player_accounts(name_fold)"),
        QStringLiteral(
            "CREATE TABLE player_records ("
            " id INTEGER PRIMARY KEY,"
            " account_id TEXT NOT NULL REFERENCES player_accounts(id) ON DELETE CASCADE,"
            " punishment_number TEXT NOT NULL DEFAULT '',"
            " kind TEXT NOT NULL,"
            " reason TEXT NOT NULL,"
            " duration TEXT NOT NULL DEFAULT '',"
            " author TEXT NOT NULL,"
            " issued_at INTEGER,"
            // An end time, none at all, or none known (legacy imports).
            " expiry TEXT NOT NULL CHECK (expiry IN ('at', 'permanent', 'unknown')),"
            " expires_at INTEGER,"
            " date TEXT NOT NULL,"
            " revoked_at INTEGER,"
            " revoked_by TEXT NOT NULL DEFAULT '',"
            " revoke_reason TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX player_records_account ON player_records(account_id)"),
        QStringLiteral(
            "CREATE TABLE player_audit ("
            " id INTEGER PRIMARY KEY,"
            " account_id TEXT NOT NULL REFERENCES player_accounts(id) ON DELETE CASCADE,"
            " at TEXT NOT NULL,"
            " actor TEXT NOT NULL,"
            " action TEXT NOT NULL,"
            " detail TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX player_audit_account ON player_audit(account_id)"),
        QStringLiteral(
            "CREATE TABLE player_metrics ("
            " account_id TEXT NOT NULL REFERENCES player_accounts(id) ON DELETE CASCADE,"
            " key TEXT NOT NULL,"
            " value REAL NOT NULL,"
            " PRIMARY KEY (account_id, key))"),
        QStringLiteral(
            "CREATE TABLE moderation_grants ("
            " role_id INTEGER PRIMARY KEY REFERENCES roles(id) ON DELETE CASCADE,"
            " can_create INTEGER NOT NULL DEFAULT 0,"
            " can_revoke INTEGER NOT NULL DEFAULT 0,"
            " can_note INTEGER NOT NULL DEFAULT 0,"
            " read_email INTEGER NOT NULL DEFAULT 0)"),
    }, seed};
}

} // namespace devserver::SchemaSteps
