#include "PlayerPool.h"

#include <QRandomGenerator>

namespace devserver {

PlayerPool::PlayerPool(QList<PlayerIdentity> players)
    : m_offline(std::move(players))
{
}

std::optional<PlayerIdentity> PlayerPool::take(QRandomGenerator &random)
{
    if (m_offline.isEmpty())
        return std::nullopt;
    // Swapping the pick to the end keeps removal cheap; the order stays repeatable.
    const qsizetype index = random.bounded(int(m_offline.size()));
    m_offline.swapItemsAt(index, m_offline.size() - 1);
    return m_offline.takeLast();
}

void PlayerPool::release(const PlayerIdentity &player)
{
    m_offline.append(player);
}

} // namespace devserver
