#pragma once

#include "ApiResponse.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>
#include <memory>

namespace devserver {

// Where a streamed request body goes as it arrives, and what answers once the last byte
// is in. Destroying it unfinished (the client went away) must leave nothing behind.
struct BodySink
{
    std::unique_ptr<QIODevice> device;
    std::function<ApiResponse()> finish;
};

} // namespace devserver
