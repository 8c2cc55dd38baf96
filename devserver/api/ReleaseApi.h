#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"
#include "storage/ReleaseStore.h"

#include <functional>

namespace devserver {

class NewsStore;
class NoticeStore;
class Router;

// /staff/releases: release drafts with revisions and locks, publication of their News
// article and notification, and the local tests that publish only [TEST] News and notices.
class ReleaseApi
{
public:
    using Now = std::function<QDateTime()>;

    ReleaseApi(ReleaseStore &releases, NewsStore &news, NoticeStore &notices, Now now);

    void addRoutes(Router &router);

private:
    ApiResponse list(const ApiRequest &request) const;
    ApiResponse change(const ApiRequest &request);
    ApiResponse save(const ApiRequest &request);
    ApiResponse publish(const ApiRequest &request, ReleaseDraft draft, bool now);
    ApiResponse testPublish(const ApiRequest &request, ReleaseDraft draft);
    ApiResponse nightlyQueue(ReleaseDraft draft);
    ApiResponse nightlySimulate(const ApiRequest &request, ReleaseDraft draft);
    // Publishes the draft's News article and sends its notification to every account.
    void announce(const ReleaseDraft &draft, const QString &prefix, const QString &actor);

    ReleaseStore &m_releases;
    NewsStore &m_news;
    NoticeStore &m_notices;
    Now m_now;
};

} // namespace devserver
