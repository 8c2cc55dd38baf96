// One server's record from the detail call: read, then every text the detail screens form
// from it, through the detail's own logic fed by the scripted transport.
#include "FuzzInput.h"
#include "GameServerLabels.h"
#include "ServerConsole.h"
#include "ServerDetail.h"
#include "SignedInFixture.h"

// Runs once before the first input, so the application object exists before the static fixture is
// built.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SignedInFixture f;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    // Bytes that are not JSON skip these direct reads but still reach ServerDetail below.
    if (const auto value = FuzzInput::json(body)) {
        if (const auto record = GameServerRecord::read(*value)) {
            ServerConsole::previewText(*record, f.context.locale);
            GameServerLabels::address(*record);
        }
        if (const auto listed = GameServerListing::read(*value)) {
            GameServerLabels::statusBadge(*listed);
            GameServerLabels::versionLine(*listed);
            GameServerLabels::playerCount(*listed);
            GameServerLabels::heartbeat(*listed, f.context.locale);
        }
    }
    {
        // The inner scope destroys the detail before deleteLeftovers runs, so objects it leaves
        // for later deletion go with this input and do not pile up in the shared fixture.
        ServerDetail detail(f.context, QStringLiteral("lobby-1"));
        // Relies on the detail having asked for its record during construction. The raw bytes are
        // sent, so the detail's own parsing is covered as well.
        f.transport.pending(QStringLiteral("/staff/game/servers/lobby-1"))->reply(200, body);
        detail.heading();
        detail.mainArea();
        detail.figureTiles();
        detail.instanceRows();
        detail.playersPanelRows();
        detail.powerButtons();
        detail.pendingText();
        detail.alertText();
        detail.playerNames();
        detail.playersPanelNote();
        detail.instancePlayersNote();
    }
    FuzzInput::deleteLeftovers();
    return 0;
}
