#pragma once

#include "PlayerRoster.h"

class QRandomGenerator;

namespace devserver {

// The network's registered players who are online nowhere, to draw joins from, so that no
// one is on two servers at once.
class PlayerPool
{
public:
    explicit PlayerPool(QList<PlayerIdentity> players);

    // Nothing when everyone is online already.
    std::optional<PlayerIdentity> take(QRandomGenerator &random);
    void release(const PlayerIdentity &player);

private:
    QList<PlayerIdentity> m_offline;
};

} // namespace devserver
