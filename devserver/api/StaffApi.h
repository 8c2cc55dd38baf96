#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class Router;

// /staff: questions only staff accounts get answers to.
class StaffApi
{
public:
    void addRoutes(Router &router);

private:
    static ApiResponse access(const ApiRequest &request);
};

} // namespace devserver
