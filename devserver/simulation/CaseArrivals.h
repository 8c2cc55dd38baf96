#pragma once

#include <QRandomGenerator>
#include <QStringList>

#include <functional>

namespace devserver {

// Players raising support tickets and filing reports now and then, so the staff queues move
// while someone watches. Like the network, it moves only with tick(), in whole steps, from a
// seeded random source.
class CaseArrivals
{
public:
    static constexpr qint64 StepMs = 1000;
    // Gaps between two arrivals of a kind, and before the first: a freshly started server
    // stays as seeded for a while.
    static constexpr qint64 MinGapMs = 60 * 1000;
    static constexpr qint64 TicketSpreadMs = 120 * 1000;
    static constexpr qint64 ReportSpreadMs = 180 * 1000;

    struct NewTicket
    {
        QString player;
        QString subject;
        QString priority;
        QString text;
    };
    struct NewReport
    {
        QString reporter;
        QString target;
        QString category;
        QString priority;
        QString description;
    };

    // players: the names who may raise cases; at least two.
    CaseArrivals(QStringList players, quint32 seed);

    void onTicket(std::function<void(const NewTicket &)> listener) { m_ticketListener = std::move(listener); }
    void onReport(std::function<void(const NewReport &)> listener) { m_reportListener = std::move(listener); }

    void tick(qint64 elapsedMs);

private:
    void step();
    qint64 gap(qint64 spreadMs);
    QString anyPlayer();

    QStringList m_players;
    QRandomGenerator m_random;
    std::function<void(const NewTicket &)> m_ticketListener;
    std::function<void(const NewReport &)> m_reportListener;
    qint64 m_elapsedMs = 0;   // in whole steps
    qint64 m_carryMs = 0;
    qint64 m_nextTicketMs = 0;
    qint64 m_nextReportMs = 0;
};

} // namespace devserver
