#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

#include <functional>

namespace devserver {

class NewsStore;
class Router;

// /news: every signed-in account reads the published articles; staff manage them (write,
// schedule, archive, pictures, history). Scheduled articles come out when their time is due
// on the simulation's clock.
class NewsApi
{
public:
    using Now = std::function<QDateTime()>;

    NewsApi(NewsStore &store, Now now);

    void addRoutes(Router &router);

private:
    ApiResponse list(const ApiRequest &request);
    ApiResponse image(const ApiRequest &request);
    ApiResponse history(const ApiRequest &request);
    ApiResponse change(const ApiRequest &request);
    ApiResponse save(const ApiRequest &request, const QDateTime &now);
    ApiResponse archive(const ApiRequest &request, const QDateTime &now);
    QDateTime publishDue();

    NewsStore &m_store;
    Now m_now;
};

} // namespace devserver
