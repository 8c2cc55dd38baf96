#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class NoticeStore;
class Router;

// The notices part of /communication: every signed-in account reads its own in-app
// notices ("?notices=1") and marks them all read.
class NoticeApi
{
public:
    explicit NoticeApi(NoticeStore &store);

    void addRoutes(Router &router);

private:
    ApiResponse list(const ApiRequest &request) const;
    ApiResponse change(const ApiRequest &request);

    NoticeStore &m_store;
};

} // namespace devserver
