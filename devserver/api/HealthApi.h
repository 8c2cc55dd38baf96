#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class Database;
class Router;

// /health, open to all: says whether the database answers a real query.
class HealthApi
{
public:
    explicit HealthApi(const Database &database);

    void addRoutes(Router &router);

private:
    ApiResponse health(const ApiRequest &request) const;

    const Database &m_database;
};

} // namespace devserver
