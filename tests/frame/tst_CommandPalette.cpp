/*
 * Checks how the command palette ranks matches and when it asks the server for players. score() is
 * tested on its own with plain strings; the other tests build a SignedInFixture and a palette over
 * the records from sources(). Pages, servers and tickets are handed over at the start, while
 * players arrive only through the fixture's transport. A test moves time with f.clock.advance()
 * and answers a waiting request with reply(), so no real delay or network is involved.
 */
#include "CommandPalette.h"
#include "SignedInFixture.h"

#include <QtTest>

namespace {

// The part of the path by which the transport's requests are looked up; the full path is checked
// once below.
const QString Search = QStringLiteral("/staff/players");

// The records overlap on purpose: "lobby" is in a server's name and in the ticket's subject, and
// the ticket's player has an accented name that a plain "elodie" must find.
CommandPalette::Sources sources()
{
    GameServerListing lobby;
    lobby.id = QStringLiteral("lobby-1");
    lobby.name = QStringLiteral("Lobby");
    GameServerListing survival;
    survival.id = QStringLiteral("thornvale-live");
    survival.name = QStringLiteral("Survival");
    TicketRecord ticket;
    ticket.id = QStringLiteral("T-7");
    ticket.subject = QStringLiteral("Cannot join the lobby");
    ticket.player = QStringLiteral("Élodie");
    return {PageTable::pages(false), {lobby, survival}, {ticket}};
}

QStringList titles(const CommandPalette &palette)
{
    QStringList result;
    for (const CommandPalette::Choice &choice : palette.choices())
        result.append(choice.title);
    return result;
}

// Sets each prefix in turn, as typing does: "elo" gives "e", "el", "elo".
void type(CommandPalette &palette, const QString &text)
{
    for (int i = 1; i <= text.size(); ++i)
        palette.setQuery(text.left(i));
}

} // namespace

class CommandPaletteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scoreMatchesAsideFromCaseAndAccents_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix") << "ser" << "Servers" << true;
        QTest::newRow("upper case query") << "SERV" << "servers" << true;
        QTest::newRow("accent in the text") << "elo" << "Élodie" << true;
        QTest::newRow("accent in the query") << "Élo" << "ELODIE" << true;
        // The text begins with one ligature character, which matches "f" and "i" only after it is
        // broken up into the two letters.
        QTest::newRow("compatibility form") << "fin" << "ﬁnance" << true;
        QTest::newRow("letters in order") << "srv" << "Servers" << true;
        // The blank is passed over: "lob" is matched, then the "1" at the end.
        QTest::newRow("blank in the query") << "lob 1" << "lobby-1" << true;
        // After the "v" comes an "s" at the end, and no "e" is left behind it.
        QTest::newRow("letters out of order") << "vse" << "Servers" << false;
        QTest::newRow("absent letter") << "serx" << "Servers" << false;
        QTest::newRow("empty query") << "" << "Servers" << true;
    }
    void scoreMatchesAsideFromCaseAndAccents()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // A negative score means no match; zero already counts as one.
        QCOMPARE(CommandPalette::score(query, text) >= 0, matches);
    }

    void scoreOrdersExactPrefixWordInsideScattered()
    {
        // Against "re" these are the whole text, its beginning, the beginning of a later word, the
        // inside of a word ("Igno-re") and letters apart ("R-os-e").
        const QStringList best{QStringLiteral("Re"), QStringLiteral("Reports"), QStringLiteral("Player reports"),
                               QStringLiteral("Ignore"), QStringLiteral("Rose")};
        // Comparing neighbours strictly is enough to fix the order of the whole list.
        for (int i = 1; i < best.size(); ++i)
            QVERIFY2(CommandPalette::score(QStringLiteral("rÉ"), best.at(i - 1))
                         > CommandPalette::score(QStringLiteral("rÉ"), best.at(i)),
                     qPrintable(best.at(i)));
        // Nearer the start is better within a kind of match.
        QVERIFY(CommandPalette::score(QStringLiteral("port"), QStringLiteral("a port"))
                > CommandPalette::score(QStringLiteral("port"), QStringLiteral("the far port")));
    }

    void choicesBestFirstAndRecordsFromThreeCharacters()
    {
        SignedInFixture f;
        CommandPalette palette(f.context, sources());
        // Opened: every page, then the servers.
        QCOMPARE(palette.choices().size(), PageTable::pages(false).size() + 2);
        QCOMPARE(palette.choices().first().title, QStringLiteral("Dashboard"));
        QCOMPARE(palette.current(), 0);

        // Two characters leave the ticket out, although "lobby" in its subject would match.
        palette.setQuery(QStringLiteral("lo"));
        // Equal matches keep their order: pages before servers.
        QCOMPARE(titles(palette), (QStringList{QStringLiteral("Logs"), QStringLiteral("Lobby")}));
        QVERIFY(!titles(palette).contains(QStringLiteral("Cannot join the lobby")));

        palette.setQuery(QStringLiteral("lob"));
        QCOMPARE(titles(palette).first(), QStringLiteral("Lobby"));
        QVERIFY(titles(palette).contains(QStringLiteral("Cannot join the lobby")));
        // A ticket is found by its player's name too, accents aside.
        palette.setQuery(QStringLiteral("elodie"));
        QCOMPARE(titles(palette), QStringList{QStringLiteral("Cannot join the lobby")});
        const CommandPalette::Choice ticket = *palette.currentChoice();
        QCOMPARE(ticket.kind, CommandPalette::Kind::Ticket);
        // The key is the record's own id, while the title shown is the ticket's subject.
        QCOMPARE(ticket.key, QStringLiteral("T-7"));
        QCOMPARE(ticket.page, PageId::Ticket);
    }

    void playersSearchOnlyAfterThreeCharactersAndAPause()
    {
        SignedInFixture f;
        CommandPalette palette(f.context, sources());
        // Five characters as typed but two without the outer blanks, so the limit is judged on the
        // trimmed text.
        palette.setQuery(QStringLiteral(" el  "));
        f.clock.advance(CommandPalette::SearchDelayMs * 4);
        QCOMPARE(f.transport.requestCount(Search), 0);

        type(palette, QStringLiteral("elo"));
        // One tick before the search is due the text changes, and the wait starts again. With a
        // delay of D, 2D - 2 have passed since "elo" without a request; one more tick sends a
        // single one, for "elod".
        f.clock.advance(CommandPalette::SearchDelayMs - 1);
        palette.setQuery(QStringLiteral("elod"));
        f.clock.advance(CommandPalette::SearchDelayMs - 1);
        QCOMPARE(f.transport.requestCount(Search), 0);
        // The palette counts as searching during the pause already, before a request is out.
        QVERIFY(palette.isSearchingPlayers());
        f.clock.advance(1);
        QCOMPARE(f.transport.requestCount(Search), 1);
        QCOMPARE(f.transport.pending(Search)->path(), QStringLiteral("/api/v1/staff/players"));
        QCOMPARE(f.transport.pending(Search)->request.url.query(), QStringLiteral("search=elod"));

        // Zed is listed first and Elodie has no rank, so neither the server's order nor a full
        // record can be relied on.
        f.transport.pending(Search)->reply(200, R"({"players":[
            {"id":"p-2","name":"Zed","rank":"VIP"},
            {"id":"p-1","name":"Elodie"}]})");
        QVERIFY(!palette.isSearchingPlayers());
        // Zed was found by a field the palette does not see: it comes after the name match.
        QCOMPARE(titles(palette), (QStringList{QStringLiteral("Elodie"), QStringLiteral("Cannot join the lobby"),
                                               QStringLiteral("Zed")}));
        QCOMPARE(palette.choices().at(2).detail, QStringLiteral("Player · VIP"));

        // The same text again asks nothing; back under three characters, the players go and
        // an unanswered search is dropped.
        palette.setQuery(QStringLiteral("elod "));
        // Trimmed, this is still "elod", whose answer is already there.
        f.clock.advance(CommandPalette::SearchDelayMs * 2);
        QCOMPARE(f.transport.requestCount(Search), 1);
        palette.setQuery(QStringLiteral("elodi"));
        f.clock.advance(CommandPalette::SearchDelayMs);
        QVERIFY(f.transport.pending(Search));
        palette.setQuery(QStringLiteral("el"));
        QVERIFY(!f.transport.pending(Search));
        QVERIFY(!titles(palette).contains(QStringLiteral("Elodie")));
        f.clock.advance(CommandPalette::SearchDelayMs * 4);
        // The two are "elod" and "elodi"; going back to "el" added none.
        QCOMPARE(f.transport.requestCount(Search), 2);
        // Pages, servers and tickets never ask.
        QCOMPARE(f.transport.requestCount(QStringLiteral("/cases/tickets")), 0);
        QCOMPARE(f.transport.requestCount(QStringLiteral("/staff/game/servers")), 0);
    }

    void lateAnswerKeepsTheChoiceAndFailureIsShown()
    {
        SignedInFixture f;
        CommandPalette palette(f.context, sources());
        palette.setQuery(QStringLiteral("lob"));
        palette.moveCurrent(1);
        // A copy, since the answer below changes the list of choices.
        const CommandPalette::Choice onIt = *palette.currentChoice();
        f.clock.advance(CommandPalette::SearchDelayMs);
        f.transport.pending(Search)->reply(200, R"({"players":[{"id":"p-3","name":"Lobster"}]})");
        // Lobster begins with the query and may be placed above the current row, so the palette
        // has to hold on to the choice and not to its index.
        QCOMPARE(*palette.currentChoice(), onIt);
        QVERIFY(titles(palette).contains(QStringLiteral("Lobster")));
        // Moving past the top stops at the first row and does not wrap round.
        palette.moveCurrent(-5);
        QCOMPARE(palette.current(), 0);

        palette.setQuery(QStringLiteral("lobs"));
        f.clock.advance(CommandPalette::SearchDelayMs);
        f.transport.pending(Search)->reply(500, R"({"error":"Players unavailable"})");
        QCOMPARE(palette.playersError(), QStringLiteral("Error: Players unavailable"));
        // Lobster would match "lobs", but players from the earlier answer are not left standing
        // beside the error.
        QVERIFY(!titles(palette).contains(QStringLiteral("Lobster")));
    }
};

QTEST_GUILESS_MAIN(CommandPaletteTest)
#include "tst_CommandPalette.moc"
