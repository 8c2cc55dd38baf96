/*
 * Fills the database with made-up players and with tickets and reports that refer to them. Players
 * come first, because the other two steps pick from the returned ids by position. Each step has
 * its own generator with a fixed seed, so names and choices repeat from run to run while the dates
 * move with the given time. Nothing here checks for existing rows, so a second run would try to
 * add the same players again.
 */
#include "CommunitySeeder.h"

#include "Database.h"
#include "common/Timestamp.h"

#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

namespace devserver {

namespace {

// Fixed, so every new data folder gets the same players.
constexpr quint32 NameSeed = 0x5eed1e;
// Names are v5 UUIDs in a namespace of our own, so the same name gets the same UUID.
const QUuid PlayerNamespace(QStringLiteral("{6f1c2b8e-3d4a-4e5f-9a7b-0c1d2e3f4a5b}"));

// Joins one of 24 heads to one of 16 tails, 384 pairs, then varies the result. Frost and fox can
// become frostfox, Frostfox_42, Frostfox7 or plain Frostfox. The upper bound of a draw is
// excluded, so the numbers run from 10 to 99 and from 1 to 999. Adding words or draws changes the
// names that a given seed produces.
QString playerName(QRandomGenerator &random)
{
    static const char *const heads[] = {"Frost", "Ember", "Shadow", "Iron", "Moss", "Storm", "Pixel", "Night",
                                        "Copper", "Raven", "Ash", "Oak", "Lunar", "Rust", "Thorn", "Echo",
                                        "Nova", "Drift", "Quartz", "Cinder", "Maple", "Wren", "Blaze", "Fern"};
    static const char *const tails[] = {"fox", "byte", "wolf", "smith", "runner", "miner", "craft", "heart",
                                        "blade", "walker", "wing", "stone", "leaf", "hawk", "spark", "bloom"};
    QString name = QLatin1String(heads[random.bounded(int(std::size(heads)))])
        + QLatin1String(tails[random.bounded(int(std::size(tails)))]);
    switch (random.bounded(4)) {
    case 0: name = name.toLower(); break;
    case 1: name += QLatin1Char('_') + QString::number(random.bounded(10, 100)); break;
    case 2: name += QString::number(random.bounded(1, 1000)); break;
    default: break;
    }
    return name;
}

// Draws whole seconds, not days: for 30 days the offset is 0 to 2,591,999 seconds, so the result
// is never later than now and falls just short of the full span.
QString daysBefore(const QDateTime &now, QRandomGenerator &random, int maxDays)
{
    return isoTimestamp(now.addSecs(-qint64(random.bounded(maxDays * 86400))));
}

} // namespace

CommunitySeeder::CommunitySeeder(Database &database)
    : m_database(database)
{
}

void CommunitySeeder::seed(const QDateTime &now)
{
    const QList<qint64> players = addPlayers(now);
    addTickets(players, now);
    addReports(players, now);
}

QList<qint64> CommunitySeeder::addPlayers(const QDateTime &now)
{
    QRandomGenerator random(NameSeed);
    QSet<QString> taken;
    QList<qint64> ids;
    // Counts accepted players rather than attempts, so a repeated name costs another draw and not
    // a player. The loop ends only if the generator can produce PlayerCount different names.
    while (ids.size() < PlayerCount) {
        const QString name = playerName(random);
        // Compared in lower case, so Frostfox and frostfox count as the same name.
        if (taken.contains(name.toLower()))
            continue;
        taken.insert(name.toLower());
        const QDateTime created = now.addSecs(-qint64(random.bounded(2 * 365 * 86400)));
        // Puts the last visit between creation and now. A player created this very second leaves a
        // span of 0, which is raised to 1 so that the draw has a valid range; it then yields 0 and
        // both times are equal.
        const QDateTime seen = created.addSecs(qint64(random.bounded(qMax<qint64>(1, created.secsTo(now)))));
        ids.append(m_database.exec(QStringLiteral(
            "INSERT INTO players (uuid, name, created_at, last_seen_at) VALUES (:uuid, :name, :created, :seen)"),
            {{QStringLiteral(":uuid"), QUuid::createUuidV5(PlayerNamespace, name).toString(QUuid::WithoutBraces)},
             {QStringLiteral(":name"), name},
             {QStringLiteral(":created"), isoTimestamp(created)},
             {QStringLiteral(":seen"), isoTimestamp(seen)}})
            .lastInsertId().toLongLong());
    }
    return ids;
}

// Every seventh player gets a ticket: the eight rows use positions 0, 7 and so on up to 49. The
// list must therefore hold at least 50 ids, and each further row raises that by 7.
void CommunitySeeder::addTickets(const QList<qint64> &players, const QDateTime &now)
{
    struct Ticket { const char *subject; const char *status; };
    static const Ticket tickets[] = {
        {"Lost my inventory after the lobby restart", "open"},
        {"Cannot join Thornvale: outdated client", "open"},
        {"Appeal: chat mute from last weekend", "answered"},
        {"Claimed land was griefed", "closed"},
        {"Rank purchase not applied", "closed"},
        {"Stuck in the nether portal", "closed"},
        {"Name change not showing", "closed"},
        {"Question about the event rules", "closed"},
    };
    // A seed of its own keeps this sequence apart from the players', so a change in how many
    // values they draw does not move the ticket dates.
    QRandomGenerator random(NameSeed + 1);
    int index = 0;
    for (const Ticket &ticket : tickets) {
        // Used for both created_at and updated_at, so a fresh ticket shows no later activity.
        const QString created = daysBefore(now, random, 30);
        m_database.exec(QStringLiteral(
            "INSERT INTO support_tickets (player_id, subject, status, created_at, updated_at)"
            " VALUES (:player, :subject, :status, :created, :created)"),
            {{QStringLiteral(":player"), players.at(index++ * 7)},
             {QStringLiteral(":subject"), QString::fromUtf8(ticket.subject)},
             {QStringLiteral(":status"), QString::fromUtf8(ticket.status)},
             {QStringLiteral(":created"), created}});
    }
}

// The steps of 11 and 13 spread the reports and keep the two sides apart: reporters sit at 3, 14,
// 25 and 36, the reported at 5, 18, 31 and 44. The gap starts at 2 and grows by 2 per row, so
// nobody reports themselves.
void CommunitySeeder::addReports(const QList<qint64> &players, const QDateTime &now)
{
    struct Report { const char *reason; const char *status; };
    static const Report reports[] = {
        {"Flying in survival", "open"},
        {"Spamming trade offers in chat", "investigating"},
        {"Griefing near spawn", "resolved"},
        {"Offensive sign text", "dismissed"},
    };
    QRandomGenerator random(NameSeed + 2);
    int index = 0;
    for (const Report &report : reports) {
        const QString status = QString::fromUtf8(report.status);
        // Only a finished report gets a closing time; the others store NULL. That time is now,
        // which cannot precede created because the latter is counted back from it.
        const bool closed = status == QLatin1String("resolved") || status == QLatin1String("dismissed");
        const QString created = daysBefore(now, random, 14);
        m_database.exec(QStringLiteral(
            "INSERT INTO player_reports (reporter_player_id, reported_player_id, reason, status, created_at, closed_at)"
            " VALUES (:reporter, :reported, :reason, :status, :created, :closed)"),
            {{QStringLiteral(":reporter"), players.at(3 + index * 11)},
             {QStringLiteral(":reported"), players.at(5 + index * 13)},
             {QStringLiteral(":reason"), QString::fromUtf8(report.reason)},
             {QStringLiteral(":status"), status},
             {QStringLiteral(":created"), created},
             {QStringLiteral(":closed"), closed ? QVariant(isoTimestamp(now)) : QVariant()}});
        ++index;
    }
}

} // namespace devserver
