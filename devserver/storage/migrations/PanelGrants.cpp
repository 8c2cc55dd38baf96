#include "SchemaSteps.h"

#include "storage/PanelAccessStore.h"

namespace devserver::SchemaSteps {

namespace {

void seed(Database &database, const SeedContext &)
{
    PanelAccessStore panel(database);
    panel.grant(QStringLiteral("ADMIN"), {true, true, true});
    panel.grant(QStringLiteral("MODERATOR"), {false, false, true});
}

} // namespace

// What each role may do in the game-server panel, beyond reading: manage servers, reach
// their files, read their logs.
Migration panelGrants()
{
    return {3, {
        QStringLiteral(
            "CREATE TABLE panel_grants ("
            " role_id INTEGER PRIMARY KEY REFERENCES roles(id) ON DELETE CASCADE,"
            " manage INTEGER NOT NULL DEFAULT 0,"
            " files INTEGER NOT NULL DEFAULT 0,"
            " logs_read INTEGER NOT NULL DEFAULT 0)"),
    }, seed};
}

} // namespace devserver::SchemaSteps
