#pragma once

#include "storage/Migration.h"

// The steps of the schema, one file each: the tables it makes and their demo data.
// DevServer::schema() puts them in order.
namespace devserver::SchemaSteps {

Migration accountsAndSessions();       // 1
Migration communityAndGameServers();   // 2
Migration panelGrants();               // 3
Migration pendingPower();              // 4
Migration playerAccounts();            // 5
Migration newsAndReleases();           // 6
Migration workflowAndAudit();          // 7
Migration cases();                     // 8
Migration communication();             // 9

} // namespace devserver::SchemaSteps
