/*
 * Invents support tickets and player reports at random intervals and hands them to the two
 * listeners. tick collects elapsed time and spends it in steps of StepMs; step compares the
 * simulated clock with the next due time of each kind, draws a new gap and fills in a case from
 * the tables below. All draws come from one seeded generator, so their order is part of the
 * result: adding or moving one changes everything after it for a given seed.
 */
#include "CaseArrivals.h"

#include <iterator>

namespace devserver {

namespace {

struct TicketIdea
{
    const char *subject;
    const char *text;
};

const TicketIdea TicketIdeas[] = {
    {"Items vanished from my ender chest", "I logged in and half of my ender chest is empty."},
    {"Cannot claim my daily reward", "The reward menu says I already claimed it, but I did not."},
    {"Kicked for flying while using an elytra", "I was gliding with an elytra and got kicked for flying."},
    {"Appeal: mute for caps", "I wrote one message in caps because I was excited about the event."},
    {"Lag spikes on Thornvale every evening", "Around 20:00 the server freezes for a few seconds every minute."},
    {"Purchased cosmetic not in my wardrobe", "I bought the frost wings but they are not in my wardrobe."},
    {"Friend cannot see my island", "My friend is on the member list but cannot teleport to my island."},
    {"Wrong language in the tutorial", "The tutorial texts are in German, my client is set to English."},
};

struct ReportIdea
{
    const char *category;
    const char *description;
};

const ReportIdea ReportIdeas[] = {
    {"Cheating", "Mining through stone far too fast, looks like a speed hack."},
    {"Harassment", "Spams my private messages after I refused to trade."},
    {"Griefing", "Broke the bridge to the nether hub and placed lava."},
    {"Scam", "Promised a rank in exchange for diamonds, then blocked me."},
    {"Other", "Uses an inappropriate name on the scoreboard."},
    {"Cheating", "Always knows where I am hiding, even behind walls."},
};

// NORMAL stands three times among six entries, so half of the draws give it.
const char *const Priorities[] = {"LOW", "NORMAL", "NORMAL", "NORMAL", "HIGH", "URGENT"};

template <typename T, std::size_t N>
const T &pick(QRandomGenerator &random, const T (&items)[N])
{
    // The bound is exclusive, so the index runs from 0 to N - 1, with N taken from the array's
    // type.
    return items[random.bounded(int(N))];
}

} // namespace

CaseArrivals::CaseArrivals(QStringList players, quint32 seed)
    : m_players(std::move(players))
    , m_random(seed)
{
    // The first ticket falls due after 60000 to 179999 ms, the first report after 60000 to 239999
    // ms.
    m_nextTicketMs = gap(TicketSpreadMs);
    m_nextReportMs = gap(ReportSpreadMs);
}

void CaseArrivals::tick(qint64 elapsedMs)
{
    // The remainder is carried over: tick(2500) runs two steps and keeps 500, and a following
    // tick(500) runs the third. How the time is sliced therefore does not change what arrives.
    m_carryMs += elapsedMs;
    while (m_carryMs >= StepMs) {
        m_carryMs -= StepMs;
        m_elapsedMs += StepMs;
        step();
    }
}

void CaseArrivals::step()
{
    // Picking a target other than the reporter needs two different names; with a single one the
    // loop below would never end.
    if (m_players.size() < 2)
        return;
    // Without a listener the due time stays put, so an overdue ticket is delivered on the first
    // step after one is set.
    if (m_elapsedMs >= m_nextTicketMs && m_ticketListener) {
        m_nextTicketMs = m_elapsedMs + gap(TicketSpreadMs);
        const TicketIdea &idea = pick(m_random, TicketIdeas);
        // Braces evaluate left to right, which fixes the order of the draws: player first, then
        // priority.
        m_ticketListener({anyPlayer(), QString::fromUtf8(idea.subject), QString::fromUtf8(pick(m_random, Priorities)),
                          QString::fromUtf8(idea.text)});
    }
    if (m_elapsedMs >= m_nextReportMs && m_reportListener) {
        m_nextReportMs = m_elapsedMs + gap(ReportSpreadMs);
        const ReportIdea &idea = pick(m_random, ReportIdeas);
        const QString reporter = anyPlayer();
        QString target = anyPlayer();
        while (target == reporter)
            target = anyPlayer();
        m_reportListener({reporter, target, QString::fromUtf8(idea.category),
                          QString::fromUtf8(pick(m_random, Priorities)), QString::fromUtf8(idea.description)});
    }
}

qint64 CaseArrivals::gap(qint64 spreadMs)
{
    return MinGapMs + m_random.bounded(spreadMs);
}

QString CaseArrivals::anyPlayer()
{
    return m_players.at(m_random.bounded(int(m_players.size())));
}

} // namespace devserver
