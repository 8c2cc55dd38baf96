#pragma once

#include "ApiClient.h"
#include "GameServerRecord.h"
#include "PageTable.h"
#include "PlayerRecords.h"
#include "TicketRecord.h"
#include "ViewContext.h"

#include <QObject>

class ClockTimer;

// The command palette's state and rules: the typed text, the choices that match it (pages,
// the servers of the last directory list, players through the players search, the tickets of
// the last queue load), best first, and the one the user is on. It asks the API nothing but
// the players search, and that only for three typed characters or more, after a pause.
class CommandPalette : public QObject
{
    Q_OBJECT
public:
    static constexpr int MinSearchLength = 3;
    static constexpr int SearchDelayMs = 250;
    static constexpr int MaxChoices = 20;

    enum class Kind { Page, Server, Player, Ticket };

    struct Choice
    {
        Kind kind = Kind::Page;
        QString key;          // the page's name, or the server's, player's or ticket's id
        QString title;
        QString detail;
        PageId page = PageId::Dashboard;
        int score = 0;
        bool operator==(const Choice &) const = default;
    };

    // What the palette searches besides players; copied when it opens.
    struct Sources
    {
        QList<PageInfo> pages;
        QList<GameServerListing> servers;
        QList<TicketRecord> tickets;
    };

    CommandPalette(const ViewContext &context, Sources sources, QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    const QList<Choice> &choices() const { return m_choices; }
    int current() const { return m_current; }
    void moveCurrent(int delta);
    void setCurrent(int row);
    std::optional<Choice> currentChoice() const;
    bool isSearchingPlayers() const;
    // The failure of the last players search, in full form; empty when none.
    QString playersError() const { return m_playersError; }

    // How well text answers query, case and accents aside: below 0 for no match; an exact
    // match beats a prefix, which beats the start of a word, then a substring, then the
    // query's letters in order. Nearer the start scores higher.
    static int score(const QString &query, const QString &text);
    // Lower case without accents: "Élodie" and "elodie" read the same.
    static QString fold(const QString &text);

Q_SIGNALS:
    void changed();

private:
    void searchPlayers();
    // A new text puts the best match first and current; a late answer keeps the current choice.
    void rank(bool keepCurrent);
    bool asksForRecords() const;

    ViewContext m_context;
    Sources m_sources;
    QString m_query;
    ClockTimer *m_delay;
    RequestHandle m_search;
    bool m_searching = false;
    QString m_playersFor;      // the query the held players answer
    QList<PlayerSummary> m_players;
    QString m_playersError;
    QList<Choice> m_choices;
    int m_current = -1;
};
