#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <optional>

class Clock;
class ClockTimer;
class ConsoleLineStore;

// Finds a text in all the lines a console holds, a slice of lines per turn of the event
// loop, so the output keeps flowing while hundreds of thousands of lines are searched.
// Lines are searched from the newest up, so the match nearest the end shows first; the count
// grows as the search goes and stays right as lines arrive, are put in front or are dropped.
class ConsoleSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultLinesPerStep = 4000;
    // A step also ends once it has taken this long, whatever the lines are like.
    static constexpr int StepBudgetMs = 6;

    struct Match
    {
        int line = 0;
        int column = 0;
        int length = 0;
        bool operator==(const Match &) const = default;
    };

    explicit ConsoleSearch(Clock &clock, QObject *parent = nullptr, int linesPerStep = DefaultLinesPerStep);

    // The lines to search, from now on; nullptr searches nothing. Starts the search afresh.
    void setLines(const ConsoleLineStore *lines);
    // Starts afresh. The first match shown is the last one at or above anchorLine (the line
    // the reader looks at), else the first below it.
    void find(const QString &text, bool caseSensitive, int anchorLine);
    void clear() { find(QString(), m_caseSensitive, 0); }

    // What happened to the lines, as the output area is told.
    void linesAppended(int droppedFront);
    void linesPrepended(int count);

    void next();
    void previous();

    QString text() const { return m_text; }
    bool isCaseSensitive() const { return m_caseSensitive; }
    bool isComplete() const;
    int count() const { return int(m_found.size()); }
    // Zero-based, among the matches found so far.
    std::optional<int> currentIndex() const;
    std::optional<Match> current() const;
    // The matches on one line, in order.
    QList<Match> matchesOn(int line) const;
    // "3 of 57", "No matches", …
    QString countText() const;

    // Searches one slice now; false once nothing is left to search. The event loop calls it.
    bool step();

Q_SIGNALS:
    void changed();
    // A new current match to take the reader to.
    void currentMoved();

private:
    struct Found
    {
        qint64 id; // stable across lines put in front or dropped: index + m_firstId
        int column;
    };

    qint64 endId() const;
    void restart(int anchorLine);
    void scanLine(qint64 id, bool atFront);
    void chooseCurrent();
    void moveCurrent(int by);
    std::deque<Found>::const_iterator lowerBound(qint64 id, int column) const;
    void schedule();

    ClockTimer *m_timer;
    int m_linesPerStep;
    const ConsoleLineStore *m_lines = nullptr;
    QString m_text;
    bool m_caseSensitive = false;
    qint64 m_firstId = 0;
    qint64 m_knownLines = 0;
    // Lines [m_low, m_high) are searched; m_found holds exactly their matches, in order.
    qint64 m_low = 0;
    qint64 m_high = 0;
    qint64 m_anchorId = 0;
    std::deque<Found> m_found;
    std::optional<Found> m_current;
};
