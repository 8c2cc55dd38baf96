// The server list: read, then the texts of every card.
#include "FuzzInput.h"
#include "GameServerLabels.h"
#include "ServerDirectory.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = FuzzInput::json(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Bytes that give no JSON value, like a value readList() refuses, end the run normally.
    if (!value)
        return 0;
    const auto list = ServerDirectory::readList(*value);
    if (!list)
        return 0;
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    for (const GameServerListing &server : list->servers) {
        // An accepted list must have an id on every entry.
        if (server.id.isEmpty())
            FuzzInput::broken("a listed server without a key");
        // The results are dropped: the calls only have to survive whatever texts and numbers the
        // reader let through.
        GameServerLabels::statusBadge(server);
        GameServerLabels::versionLine(server);
        GameServerLabels::playerCount(server);
        GameServerLabels::heartbeat(server, locale);
    }
    return 0;
}
