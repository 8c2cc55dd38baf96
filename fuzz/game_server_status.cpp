// The network's summary game server status, as the frame polls it, and its overview line.
#include "FuzzInput.h"
#include "GameServerStatusText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = FuzzInput::json(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!value)
        return 0;
    const GameServerStatus status = GameServerStatus::read(*value);
    if (status.state.isEmpty() && !value->toObject().value(QLatin1String("state")).isString())
        FuzzInput::broken("a status without a state text reads as unavailable");
    GameServerStatusText::overviewLine(status);
    return 0;
}
