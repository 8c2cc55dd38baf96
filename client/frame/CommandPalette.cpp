/*
 * Ranks pages, servers, tickets and found players against the typed text and keeps the result with
 * one current row. setQuery() ranks at once with what is at hand and, when the text is long
 * enough, restarts a pause; its timeout runs searchPlayers(), whose answer ranks again but keeps
 * the user's row. The view learns of new state through changed(). m_current is -1 exactly when
 * m_choices is empty, which rank() restores on each run.
 */
#include "CommandPalette.h"

#include "Clock.h"
#include "PlayerRequests.h"
#include "StaffSession.h"

#include <algorithm>

namespace {

// The gaps between these bands exceed the largest penalty for position, so a weaker kind of match
// cannot overtake a stronger one: WordStart goes down to 601, Inside to 401 and Scattered to 101,
// still above FoundBySearch.
constexpr int Exact = 1000;
constexpr int Prefix = 900;
constexpr int WordStart = 700;
constexpr int Inside = 500;
constexpr int Scattered = 300;
// A player the search found by a field the palette does not see (the e-mail).
constexpr int FoundBySearch = 1;

int bestOf(const QString &query, std::initializer_list<QString> texts)
{
    // Starts below zero, so the result stays "no match" unless one of the texts matches.
    int best = -1;
    for (const QString &text : texts)
        best = std::max(best, CommandPalette::score(query, text));
    return best;
}

// The query's letters in order, blanks aside; the fewer letters between them, the better.
int scattered(const QString &query, const QString &text)
{
    int start = -1;
    int at = 0;
    for (const QChar c : query) {
        if (c.isSpace())
            continue;
        // Each search starts just past the last hit, so a letter typed twice must also occur twice
        // in the text.
        at = int(text.indexOf(c, at));
        if (at < 0)
            return -1;
        if (start < 0)
            start = at;
        ++at;
    }
    if (start < 0)
        return -1;
    // Letters skipped between the first and last hit. "dsh" in "dashboard" starts at 0 and ends
    // with at = 4; less three letters that is one gap, so the score is 299.
    const int gaps = at - start - int(query.size() - query.count(QLatin1Char(' ')));
    return Scattered - std::min(gaps, 199);
}

} // namespace

CommandPalette::CommandPalette(const ViewContext &context, Sources sources, QObject *parent)
    : QObject(parent), m_context(context), m_sources(std::move(sources)), m_delay(context.clock.createTimer(this))
{
    m_delay->setSingleShot(true);
    connect(m_delay, &ClockTimer::timeout, this, &CommandPalette::searchPlayers);
    // An empty query scores 0 everywhere, which still counts as a match, so pages and servers are
    // listed before anything is typed.
    rank(false);
}

QString CommandPalette::fold(const QString &text)
{
    // Decomposition splits an accented letter into its base letter and a mark, which the loop then
    // drops. It also unfolds compatibility forms, so a ligature "ﬁ" becomes "fi".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            result += c;
    }
    return result.toCaseFolded();
}

int CommandPalette::score(const QString &query, const QString &text)
{
    const QString q = fold(query.simplified());
    if (q.isEmpty())
        return 0;
    const QString t = fold(text);
    if (t == q)
        return Exact;
    int at = int(t.indexOf(q));
    if (at == 0)
        return Prefix;
    if (at < 0)
        return scattered(q, t);
    const int first = at;
    // Looks past the first hit for one that begins a word. "art" in "party art" is found at 1,
    // after a letter, then at 6, after a blank: 700 - 6 = 694. In "party" alone it gets 500 - 1 =
    // 499. A hit at 0 has already returned Prefix, so at - 1 is a valid index.
    for (; at >= 0; at = int(t.indexOf(q, at + 1))) {
        if (!t.at(at - 1).isLetterOrNumber())
            return WordStart - std::min(at, 99);
    }
    return Inside - std::min(first, 99);
}

bool CommandPalette::asksForRecords() const
{
    return m_query.trimmed().size() >= MinSearchLength;
}

void CommandPalette::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // Compared without outer blanks: adding a space after "ann" has been searched for starts no
    // second search.
    const QString term = query.trimmed();
    // Below the minimum length the held players go as well, and with m_playersFor cleared, typing
    // the same name again searches anew.
    if (!asksForRecords()) {
        m_delay->stop();
        m_search.cancel();
        m_searching = false;
        m_players.clear();
        m_playersFor.clear();
        m_playersError.clear();
    } else if (term != m_playersFor || m_delay->isActive()) {
        // Every keystroke starts the pause again, and an answer for an older text is not wanted.
        m_search.cancel();
        m_searching = false;
        m_delay->start(SearchDelayMs);
    }
    rank(false);
}

bool CommandPalette::isSearchingPlayers() const
{
    // The pause before the request counts as searching too.
    return m_searching || m_delay->isActive();
}

void CommandPalette::searchPlayers()
{
    const QString term = m_query.trimmed();
    // Set on sending, not on the answer, so setQuery() leaves a running search alone when only
    // blanks change.
    m_playersFor = term;
    m_searching = true;
    m_search = m_context.api.send(
        PlayerRequests::page(PlayerRequests::searchPath(term), m_context.session.token()), this,
        [this](const ApiResult &result) {
            m_searching = false;
            std::optional<PlayerList> list;
            if (result.ok())
                list = PlayerList::read(result.body);
            // A failed request and an unreadable body both empty the list; the next line picks the
            // error text, falling back to unreadableAnswer() when the result carries no failure.
            m_players = list ? list->players : QList<PlayerSummary>();
            m_playersError = list ? QString() : result.failure.value_or(Failure::unreadableAnswer()).fullText();
            // The user may have moved down the list while the answer was on its way.
            rank(true);
        });
    Q_EMIT changed();
}

void CommandPalette::rank(bool keepCurrent)
{
    // Remembers the current choice by kind and key before the list is replaced: its row may
    // change, and a server and a player may share an id.
    const QString previous = m_current >= 0 ? m_choices.at(m_current).key : QString();
    const Kind previousKind = m_current >= 0 ? m_choices.at(m_current).kind : Kind::Page;
    QList<Choice> found;
    auto offer = [&found](Choice choice) {
        if (choice.score >= 0)
            found.append(std::move(choice));
    };
    for (const PageInfo &page : std::as_const(m_sources.pages))
        offer({Kind::Page, page.name, page.name, tr("Page"), page.id, score(m_query, page.name)});
    for (const GameServerListing &server : std::as_const(m_sources.servers)) {
        offer({Kind::Server, server.id, server.name.isEmpty() ? server.id : server.name,
               tr("Server · %1").arg(server.id), PageId::Servers, bestOf(m_query, {server.name, server.id})});
    }
    if (asksForRecords()) {
        const bool answersQuery = m_playersFor == m_query.trimmed();
        for (const PlayerSummary &player : std::as_const(m_players)) {
            int playerScore = bestOf(m_query, {player.name, player.id});
            // The search matched this player by something other than name or id, so it is listed
            // last. This holds only while the players belong to the current text; after further
            // typing, held players must match by themselves.
            if (playerScore < 0 && answersQuery)
                playerScore = FoundBySearch;
            offer({Kind::Player, player.id, player.name.isEmpty() ? player.id : player.name,
                   player.rank.isEmpty() ? tr("Player") : tr("Player · %1").arg(player.rank), PageId::Players,
                   playerScore});
        }
        for (const TicketRecord &ticket : std::as_const(m_sources.tickets)) {
            offer({Kind::Ticket, ticket.id, ticket.subject.isEmpty() ? ticket.id : ticket.subject,
                   tr("Ticket · %1 · %2").arg(ticket.id, ticket.player), PageId::Ticket,
                   bestOf(m_query, {ticket.id, ticket.subject, ticket.player})});
        }
    }
    // Equal scores keep the order above: pages, servers, players, tickets, each as listed.
    std::stable_sort(found.begin(), found.end(), [](const Choice &a, const Choice &b) { return a.score > b.score; });
    // Cut after sorting, so the lowest scores are the ones dropped. A remembered choice that falls
    // out leaves the first row current.
    if (found.size() > MaxChoices)
        found.resize(MaxChoices);
    m_choices = std::move(found);
    m_current = m_choices.isEmpty() ? -1 : 0;
    for (int row = 0; keepCurrent && row < m_choices.size(); ++row) {
        if (m_choices.at(row).kind == previousKind && m_choices.at(row).key == previous) {
            m_current = row;
            break;
        }
    }
    Q_EMIT changed();
}

void CommandPalette::moveCurrent(int delta)
{
    // With no rows the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (m_choices.isEmpty())
        return;
    // Stops at the ends instead of wrapping: with 5 rows, 10 down from row 3 lands on row 4.
    setCurrent(std::clamp(m_current + delta, 0, int(m_choices.size()) - 1));
}

void CommandPalette::setCurrent(int row)
{
    if (row < 0 || row >= m_choices.size() || row == m_current)
        return;
    m_current = row;
    Q_EMIT changed();
}

std::optional<CommandPalette::Choice> CommandPalette::currentChoice() const
{
    if (m_current < 0)
        return std::nullopt;
    return m_choices.at(m_current);
}
