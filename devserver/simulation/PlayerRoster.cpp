/*
 * Keeps the list of present players and a bounded log of their comings and goings, with record()
 * as the one place that writes the log.
 */
#include "PlayerRoster.h"

namespace devserver {

void PlayerRoster::seat(const PlayerIdentity &player)
{
    m_players.append(player);
}

void PlayerRoster::join(const PlayerIdentity &player, const QDateTime &time)
{
    m_players.append(player);
    record(time, player.name, true);
}

std::optional<PlayerIdentity> PlayerRoster::leave(const QString &name, const QDateTime &time)
{
    for (qsizetype i = 0; i < m_players.size(); ++i) {
        if (m_players.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            // The event takes the stored spelling: leave("ALEX") logs "Alex" if that is how the
            // player joined.
            const PlayerIdentity player = m_players.takeAt(i);
            record(time, player.name, false);
            return player;
        }
    }
    return std::nullopt;
}

QList<PlayerIdentity> PlayerRoster::clear(const QDateTime &time)
{
    const QList<PlayerIdentity> left = std::exchange(m_players, {});
    for (const PlayerIdentity &player : left)
        record(time, player.name, false);
    return left;
}

void PlayerRoster::record(const QDateTime &time, const QString &name, bool joined)
{
    m_events.append({time, name, joined});
    // Each call adds one event, so dropping one is enough: the 21st pushes out the oldest.
    if (m_events.size() > MaxEvents)
        m_events.removeFirst();
}

} // namespace devserver
