/*
 * Chooses which demo data to write from the schema versions before and after migrating, and hands
 * the work to one seeder or store per kind of data.
 */
#include "DemoSeeder.h"

#include "AccountSeeder.h"
#include "CommunitySeeder.h"
#include "GameServerSeeder.h"
#include "PanelAccessStore.h"

#include <QDateTime>

namespace devserver {

DemoSeeder::DemoSeeder(Database &database, const PasswordHasher &hasher)
    : m_database(database)
    , m_hasher(hasher)
{
}

// A step counts as gained when fromVersion < step <= toVersion. Going from 1 to 3 skips the
// accounts and seeds steps 2 and 3; equal versions seed nothing.
void DemoSeeder::seed(int fromVersion, int toVersion, const QString &password)
{
    // The versions are those of the steps in Migrations.cpp that made the tables.
    const auto gained = [fromVersion, toVersion](int step) { return fromVersion < step && step <= toVersion; };
    if (gained(1))
        AccountSeeder(m_database, m_hasher).seed(password);
    if (gained(2)) {
        CommunitySeeder(m_database).seed(QDateTime::currentDateTimeUtc());
        GameServerSeeder(m_database).seed();
    }
    if (gained(3)) {
        PanelAccessStore panel(m_database);
        panel.grant(QStringLiteral("ADMIN"), {true, true, true});
        panel.grant(QStringLiteral("MODERATOR"), {false, false, true});
    }
}

} // namespace devserver
