#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

namespace devserver {

struct PlayerIdentity
{
    QString uuid;
    QString name;
};

struct PlayerEvent
{
    QDateTime time;
    QString playerName;
    bool joined = false;
};

// Who is on one server, with the latest joins and leaves, oldest first.
class PlayerRoster
{
public:
    static constexpr int MaxEvents = 20;

    const QList<PlayerIdentity> &players() const { return m_players; }
    qsizetype size() const { return m_players.size(); }
    const QList<PlayerEvent> &events() const { return m_events; }

    // Already there when the simulation began: no event.
    void seat(const PlayerIdentity &player);
    void join(const PlayerIdentity &player, const QDateTime &time);
    // Names compare without case, as in Minecraft.
    std::optional<PlayerIdentity> leave(const QString &name, const QDateTime &time);
    // Everyone at once, as when the server goes down; returns who was there.
    QList<PlayerIdentity> clear(const QDateTime &time);

private:
    void record(const QDateTime &time, const QString &name, bool joined);

    QList<PlayerIdentity> m_players;
    QList<PlayerEvent> m_events;
};

} // namespace devserver
