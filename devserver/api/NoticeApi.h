#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class NoticeStore;

// The notices part of /communication: every signed-in account reads its own in-app
// notices ("?notices=1") and marks them all read. CommunicationApi owns the routes and
// hands these requests on.
class NoticeApi
{
public:
    explicit NoticeApi(NoticeStore &store);

    ApiResponse list(const ApiRequest &request) const;
    ApiResponse change(const ApiRequest &request);

private:
    NoticeStore &m_store;
};

} // namespace devserver
